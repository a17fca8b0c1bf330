/*
 * Runs one operator action on the boards per call, from command words to an exit code. The words
 * are parsed first, then ids and names are checked, then the configuration is put together from
 * file, flags and environment, and after that Redis is connected and a BoardStore does the work.
 * Bad input therefore ends the run before storage is touched. Usage and configuration errors give
 * 2, Redis errors 1.
 */
#include "board/BoardAdmin.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>

#include "board/BoardConfig.h"
#include "board/BoardServer.h"
#include "board/BoardStore.h"
#include "board/SubmissionRules.h"

namespace board {
namespace {

// The flags every action takes: where Redis is.
struct Target {
    // Empty text or port 0 means the flag was not given; the port's range check starts at 1, so 0
    // cannot be typed.
    std::string configPath;
    std::string redisHost;
    int redisPort = 0;
    std::string cluster;
};

// Layers the settings: file or built-in defaults first, then flags, then the password from the
// environment, each later source winning.
BoardConfig ConfigOf(const Target& target) {
    BoardConfig config = target.configPath.empty() ? BoardConfig{} : BoardConfig::FromFile(target.configPath);
    if (!target.redisHost.empty()) config.redisHost = target.redisHost;
    if (target.redisPort != 0) config.redisPort = target.redisPort;
    if (!target.cluster.empty()) {
        // The flag replaces the file's node list instead of adding to it.
        config.redisCluster.clear();
        std::size_t start = 0;
        while (start < target.cluster.size()) {
            // The min turns "not found" into the end of the text, so the last node needs no comma
            // after it. "a:1,,b:2" gives "a:1" and "b:2"; the empty piece between the commas is
            // dropped.
            const std::size_t comma = std::min(target.cluster.find(',', start), target.cluster.size());
            if (comma > start) config.redisCluster.push_back(target.cluster.substr(start, comma - start));
            start = comma + 1;
        }
    }
    if (const char* password = std::getenv("VELLIX_BOARD_REDIS_PASSWORD"); password != nullptr && *password != '\0') {
        config.redisPassword = password;
    }
    return config;
}

}  // namespace

int BoardAdmin::Run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    CLI::App app{"vellix-board admin: change a player's place on the boards (on one Redis or a cluster)"};
    // Exactly one action must be given, which is why the last branch below can take rename for
    // granted.
    app.require_subcommand(1);
    app.fallthrough();  // the Redis flags may come after the action too
    Target target;
    app.add_option("--config", target.configPath, "the service's JSON config file (Redis and boards)")
        ->check(CLI::ExistingFile);
    app.add_option("--redis-host", target.redisHost, "Redis host");
    app.add_option("--redis-port", target.redisPort, "Redis port")->check(CLI::Range(1, 65535));
    app.add_option("--redis-cluster", target.cluster, "Redis Cluster nodes as host:port,host:port");
    // Shared by the subcommands; since one action runs per call, their values cannot mix.
    std::string player;
    std::string board;
    std::string name;
    auto* remove = app.add_subcommand("remove-score", "take the player's lines off a board (every board by default)");
    remove->add_option("--player", player, "the player's id")->required();
    remove->add_option("--board", board, "one board only");
    auto* ban = app.add_subcommand("ban", "take the player off every board and refuse their submissions from now on");
    ban->add_option("--player", player, "the player's id")->required();
    auto* migrate =
        app.add_subcommand("migrate-layout", "move boards kept by an earlier version into this one's layout");
    auto* rename = app.add_subcommand("rename", "show the player under another name on every board");
    rename->add_option("--player", player, "the player's id")->required();
    rename->add_option("--name", name, "the new name (1 to 24 letters, digits, spaces, '-', '_' or '.')")->required();

    // CLI11's vector overload takes the arguments in reverse order, last word first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        (error.get_exit_code() == 0 ? out : err)
            << (error.get_exit_code() == 0 ? app.help() : std::string(error.what()) + "\n");
        // CLI11 reports a help request as a ParseError with code 0; real errors all become 2 here,
        // whatever code CLI11 gave them.
        return error.get_exit_code() == 0 ? 0 : 2;
    }
    // migrate-layout has no player option, so its empty id must not be refused.
    if (!migrate->parsed() && !SubmissionRules::ValidPlayerId(player)) {
        err << "vellix-board admin: a player id is 32 lower-case hex digits\n";
        return 2;
    }
    if (rename->parsed() && !SubmissionRules::ValidName(name)) {
        err << "vellix-board admin: a name has 1 to 24 letters, digits, spaces, '-', '_' or '.'\n";
        return 2;
    }
    try {
        const BoardConfig config = ConfigOf(target);
        // Without --board the action covers the boards listed in the configuration, so a board
        // missing from that list is not touched.
        std::vector<std::string> boards = config.boards;
        if (!board.empty()) {
            // An unknown board is refused before connecting, so a typing error does not pass for a
            // removal of 0 lines.
            if (std::find(boards.begin(), boards.end(), board) == boards.end()) {
                err << "vellix-board admin: no board \"" << board << "\" in the config\n";
                return 2;
            }
            boards = {board};
        }
        auto redis = BoardServer::ConnectRedis(config);
        BoardStore store(*redis, BoardServer::StoreOptionsOf(config));
        if (migrate->parsed()) {
            out << "moved " << store.MigrateOldLayout() << " key(s) of the earlier layout\n";
        } else if (remove->parsed()) {
            long long lines = 0;
            for (const auto& each : boards) lines += store.RemoveLines(each, player);
            out << "removed " << lines << " line(s) of player " << player << "\n";
        } else if (ban->parsed()) {
            out << "banned player " << player << "; removed " << store.Ban(boards, player) << " line(s)\n";
        } else {
            out << "renamed player " << player << " to \"" << name << "\" on " << store.Rename(boards, player, name)
                << " line(s)\n";
        }
        return 0;
    } catch (const ConfigError& error) {
        err << "vellix-board admin: " << error.what() << "\n";
        return 2;
    } catch (const RedisError& error) {
        err << "vellix-board admin: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace board
