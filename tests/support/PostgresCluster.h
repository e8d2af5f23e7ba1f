#pragma once
// A throwaway PostgreSQL cluster for the storage tests: initdb and pg_ctl in a temporary folder,
// listening on a Unix socket in that folder only (no TCP port at all), stopped and removed at exit.
// A test may stop it (at once, as a crash does) and start it again to see a dropped connection.
// Available only when the PostgreSQL server binaries are installed; Url() is empty otherwise, and
// the tests that need it skip. As root the cluster runs as the "postgres" user, since PostgreSQL
// refuses to run as root.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class PostgresCluster {
  public:
    /// The connection URL of the shared cluster (started on first use), or empty.
    static const std::string& Url() { return Shared().url_; }
    /// Stops the cluster at once, as a crash or a cut network does (connections are dropped);
    /// false when it is not running.
    static bool Stop() { return Shared().run(Shared().stop_); }
    /// Starts it again on the same socket.
    static bool Start() { return Shared().run(Shared().start_); }

  private:
    static PostgresCluster& Shared() {
        static PostgresCluster cluster;
        return cluster;
    }
    bool run(const std::string& command) const {
        return !command.empty() && std::system(command.c_str()) == 0;
    }

    PostgresCluster() {
        namespace fs = std::filesystem;
        std::string bin;
        std::error_code ec;
        if (fs::exists("/usr/lib/postgresql", ec))
            for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
                if (fs::exists(e.path() / "bin" / "initdb") && fs::exists(e.path() / "bin" / "pg_ctl"))
                    bin = (e.path() / "bin").string();
        if (bin.empty()) return;
        std::string tmpl = (fs::temp_directory_path() / "bvpg-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        dir_ = tmpl;
        std::string as;
        if (geteuid() == 0) {
            as = "runuser -u postgres -- ";
            if (std::system(("chown postgres " + dir_).c_str()) != 0) return;
        }
        std::string data = dir_ + "/data";
        std::string quiet = " >" + dir_ + "/setup.log 2>&1";
        if (std::system((as + bin + "/initdb -N -A trust -U bv -D " + data + quiet).c_str()) != 0) return;
        std::string options = "-c listen_addresses='' -k " + dir_ + " -p 5432 -c fsync=off";
        start_ = as + bin + "/pg_ctl -w -t 20 -D " + data + " -o \"" + options + "\" -l " + dir_ +
                 "/server.log start" + quiet;
        if (!run(start_)) return;
        stop_ = as + bin + "/pg_ctl -w -m immediate -D " + data + " stop" + quiet;
        url_ = "postgresql:///postgres?host=" + dir_ + "&port=5432&user=bv";
    }
    ~PostgresCluster() {
        if (!stop_.empty() && std::system(stop_.c_str()) != 0) {
            // Nothing more to do: the folder goes anyway.
        }
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

    std::string dir_, url_, start_, stop_;
};
