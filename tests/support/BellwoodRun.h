#pragma once
// Runs of the bellwood executable from a test: how each ended, what it printed, what its trace
// says. The child is started with posix_spawn (nothing runs in it before the exec), so a test
// with server threads of its own can start it safely.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

// How one run ended and what it printed.
struct Run {
    int status = -1;      // the exit status, 128 + the signal that ended it, -1 if it never ran
    bool exited = false;  // it ended by exiting (not by a signal, nor killed at the limit)
    bool hung = false;    // still running at the wall-time limit, so it was killed
    double seconds = 0;   // wall time from the start to its end
    std::string out;      // standard output (and standard error, when merged)
    std::string err;      // standard error, when not merged

    bool Clean() const { return exited && status == 0; }
    // How it ended and the end of what it printed, for a failure message.
    std::string Summary(size_t chars = 2000) const {
        const std::string all = out + err;
        return "status " + std::to_string(status) + (hung ? " (hung)" : "") + ", printed:\n" +
               (all.size() <= chars ? all : "..." + all.substr(all.size() - chars));
    }
};

struct RunOptions {
    // Wall time after which the run is killed as hung (a failure); zero waits for it however long.
    std::chrono::milliseconds limit{0};
    // Standard error goes into `out` with standard output, interleaved as printed.
    bool mergeErr = false;
};

// The lines of `text`, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// `args` as a command line shows them, for a failure message.
inline std::string Joined(const std::vector<std::string>& args) {
    std::string shown;
    for (const auto& a : args)
        shown += (shown.empty() ? "" : " ") + a;
    return shown;
}

namespace detail {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

inline std::string ReadAll(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    return text;
}

// waitpid, again when a signal interrupts it.
inline pid_t Wait(pid_t child, int& status, int flags) {
    pid_t done;
    while ((done = waitpid(child, &status, flags)) < 0 && errno == EINTR) {
    }
    return done;
}

// A temporary file for the child's output, not left open in the child but where it is wanted.
inline File TempFile() {
    File f(std::tmpfile());
    if (f) fcntl(fileno(f.get()), F_SETFD, FD_CLOEXEC);
    return f;
}

}  // namespace detail

// Runs the bellwood executable with `args` (no shell: each one is passed as it is) and waits
// for it to end.
inline Run RunBellwood(const std::vector<std::string>& args, const RunOptions& options = {}) {
    using Clock = std::chrono::steady_clock;
    Run run;
    detail::File out = detail::TempFile();
    detail::File err = options.mergeErr ? nullptr : detail::TempFile();
    if (!out || (!options.mergeErr && !err)) {
        ADD_FAILURE() << "no temporary file for the output of bellwood";
        return run;
    }
    std::vector<std::string> all = {BELLWOOD_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(out.get()), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(err ? err.get() : out.get()), STDERR_FILENO);
    const auto start = Clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return run;
    }

    int status = 0;
    pid_t done = 0;
    if (options.limit.count() > 0) {
        const auto end = start + options.limit;
        while ((done = detail::Wait(child, status, WNOHANG)) == 0 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done == 0) {
            kill(child, SIGKILL);
            run.hung = true;
        }
    }
    if (done == 0) done = detail::Wait(child, status, 0);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (done != child) {
        const int why = errno;
        ADD_FAILURE() << "cannot wait for bellwood: " << std::strerror(why);
        return run;
    }
    run.exited = !run.hung && WIFEXITED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = detail::ReadAll(out.get());
    if (err) run.err = detail::ReadAll(err.get());
    if (run.hung)
        ADD_FAILURE() << "bellwood was still running after " << options.limit.count()
                      << " ms and was killed; " << run.Summary();
    return run;
}

// The events of a trace file, one JSON object a line; a line that is not JSON is a failure.
// With `only`, just the events of those kinds are parsed and kept (a long run's trace is read
// much faster so).
inline std::vector<nlohmann::json> ReadTrace(const fs::path& file,
                                             const std::vector<std::string>& only = {}) {
    std::vector<std::string> marks;
    for (const auto& ev : only)
        marks.push_back("\"ev\":" + nlohmann::json(ev).dump());
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        bool wanted = marks.empty();
        for (const auto& m : marks)
            wanted = wanted || line.find(m) != std::string::npos;
        if (!wanted) continue;
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded()) {
            ADD_FAILURE() << "a trace line that is not JSON: " << line.substr(0, 200);
            continue;
        }
        events.push_back(std::move(e));
    }
    return events;
}

// A headless run and its trace.
struct Played : Run {
    std::vector<nlohmann::json> events;
};

// A fresh folder for runs of the game: the data directory they share, the files a test writes
// for them, and the trace of the latest run. Removed with the object.
class RunDir {
public:
    RunDir() {
        if (dir_.path().empty())
            ADD_FAILURE() << "cannot make a temporary folder";
        else
            fs::create_directories(data());
    }

    const fs::path& path() const { return dir_.path(); }
    fs::path data() const { return path() / "data"; }
    fs::path trace() const { return path() / "trace.jsonl"; }

    // Writes `text` to `name` inside the folder (making its folders); the file's path.
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path file = path() / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

    // `bellwood --headless --seconds <seconds> --data-dir <data> --trace <trace> <args...>`,
    // and the trace it wrote (with `only`, the events of those kinds; none when it hung).
    Played Play(double seconds, const std::vector<std::string>& args,
                const RunOptions& options = {}, const std::vector<std::string>& only = {}) const {
        std::ostringstream time;
        time << seconds;
        std::vector<std::string> all = {"--headless",    "--seconds", time.str(),      "--data-dir",
                                        data().string(), "--trace",   trace().string()};
        all.insert(all.end(), args.begin(), args.end());
        std::error_code ec;
        fs::remove(trace(), ec);  // no events of an earlier run
        Played played;
        static_cast<Run&>(played) = RunBellwood(all, options);
        // A killed run's trace ends in the middle of a line: not read.
        if (!played.hung) played.events = ReadTrace(trace(), only);
        return played;
    }

private:
    TempDir dir_;
};

}  // namespace testsupport
