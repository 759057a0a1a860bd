/*
 * Takes write access away in the constructor and restores it in the destructor, which undoes only
 * what bound and folders have recorded. Construction does not throw when a mount fails, so a
 * caller checks ReadOnly() first and finds the reason in WhyNot().
 */
#pragma once
// A folder the test's own process cannot write to, for as long as the object
// lives: as root (where permissions do not bite) a read-only bind mount of the
// folder over itself; otherwise its folders lose their write permission.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace tembrook::testing {

class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(std::filesystem::path dir) : dir(std::move(dir))
    {
        if (::geteuid() == 0) {
            // Two mounts are needed: Linux ignores MS_RDONLY while creating a bind mount, and
            // applies it only when that mount is remounted.
            if (::mount(this->dir.c_str(), this->dir.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
                whyNot = std::string("bind-mounting the folder failed: ") + std::strerror(errno);
                return;
            }
            // Set before the remount, so that the destructor also detaches the mount when the
            // remount fails.
            bound = true;
            if (::mount(nullptr, this->dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                whyNot = std::string("remounting the folder read-only failed: ") + std::strerror(errno);
                return;
            }
        } else {
            // Folders alone are collected, since their write bit governs creating, renaming and
            // deleting the entries in them.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(this->dir))
                if (entry.is_directory()) folders.push_back(entry.path());
            folders.push_back(this->dir);
            for (const auto& folder : folders)
                std::filesystem::permissions(folder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                         std::filesystem::perms::others_write,
                                             std::filesystem::perm_options::remove);
        }
        // Tests the actual effect rather than relying on the calls above having succeeded.
        readOnly = ::access(this->dir.c_str(), W_OK) != 0;
        if (!readOnly && whyNot.empty()) whyNot = "the folder stayed writable";
    }
    ~TReadOnlyFolder()
    {
        if (bound) ::umount2(dir.c_str(), MNT_DETACH);
        // Write permission must be back before the contents can be deleted again.
        for (const auto& folder : folders)
            std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
    // A copy would unmount or restore the same folder a second time.
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    bool ReadOnly() const { return readOnly; }
    const std::string& WhyNot() const { return whyNot; }

private:
    std::filesystem::path dir;
    std::vector<std::filesystem::path> folders;
    bool bound = false;
    bool readOnly = false;
    std::string whyNot;
};

} // namespace tembrook::testing
