/*
 * Makes a uniquely named folder and deletes it with its contents at the end of its life.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "bw_test_XXXXXX").string();
        // mkdtemp fills in the X's in place; on failure path() stays empty, which callers can
        // check.
        if (mkdtemp(templ.data())) path_ = templ;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
