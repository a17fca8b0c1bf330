/*
 * Answers one HTTP exchange from memory: read hands out a request that is already complete, and
 * write only gathers the answer. Nothing reaches the client until Flush sends the gathered bytes,
 * so it must follow the last write. When the socket is full, Flush yields to the event loop if it
 * runs in a fiber and otherwise blocks its thread in poll.
 */
#include "board/RequestStream.h"

#include "board/EventLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace board {

RequestStream::RequestStream(int socket, std::string request, std::string peerAddress, int peerPort,
                             std::chrono::milliseconds writeTimeout)
    : socket_(socket),
      request_(std::move(request)),
      peerAddress_(std::move(peerAddress)),
      peerPort_(peerPort),
      writeTimeout_(writeTimeout) {}

ssize_t RequestStream::read(char* ptr, size_t size) {
    // Past the last byte count is 0, which the reader sees as the end of the stream: 10 bytes read
    // 4 at a time come as 4, 4, 2, 0.
    const std::size_t count = std::min(size, request_.size() - read_);
    std::memcpy(ptr, request_.data() + read_, count);
    read_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    answer_.append(ptr, size);
    return static_cast<ssize_t>(size);
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = peerAddress_;
    port = peerPort_;
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ip.clear();
    port = 0;
    // On failure the caller gets an empty address and port 0, set above.
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

bool RequestStream::Flush() {
    // One deadline covers the whole answer; it is looked at only when the socket would block.
    const auto deadline = std::chrono::steady_clock::now() + writeTimeout_;
    std::size_t sent = 0;
    while (sent < answer_.size()) {
        // MSG_NOSIGNAL turns a closed connection into an error return; without it SIGPIPE could
        // end the process.
        const ssize_t n = ::send(socket_, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // poll takes a negative timeout as no limit, so only a positive rest may reach it.
        if (left.count() <= 0) return false;
        // In a loop's fiber the loop serves its other connections meanwhile.
        if (EventLoop::InFiber()) {
            if (!EventLoop::Current()->AwaitWritable(socket_, deadline)) return false;
            continue;
        }
        pollfd waiting{socket_, POLLOUT, 0};
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return false;
    }
    answer_.clear();
    return true;
}

}  // namespace board
