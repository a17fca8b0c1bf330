#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace board {

/// What the HTTP router reads a request from and writes its answer to: one request already
/// received in full (so routing never waits on the client), and the connection's socket for the
/// answer, which is gathered and sent at once by Flush within the write timeout.
class RequestStream : public httplib::Stream {
public:
    RequestStream(int socket, std::string request, std::string peerAddress, int peerPort,
                  std::chrono::milliseconds writeTimeout);

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

    /// Sends what was written; false when the client did not take it within the write timeout.
    bool Flush();

private:
    int socket_;
    std::string request_;
    std::size_t read_ = 0;
    std::string answer_;
    std::string peerAddress_;
    int peerPort_;
    std::chrono::milliseconds writeTimeout_;
};

}  // namespace board
