// A read-only FUSE mirror of a folder, for tests of disc folders on file systems that answer
// slowly or not at all, as a network share does whose server has gone.
//
// Usage: mirror_fs <folder> <mount point> [held name [label]]
//
// It prints "ready" once the mirror answers. A request about the held name (a file or folder of
// the mirrored folder's top level) waits, after "held" is printed, until a line "go" comes on
// standard input; from then on nothing is held. A test that stops the whole process (SIGSTOP)
// makes every request wait, as a stopped sshfs does. The end of standard input ends the mirror
// and unmounts it. A label, when given, is the volume label the mirror tells when asked.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <linux/fs.h>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {
int source = -1;
std::string heldName;
std::string label;

std::mutex holdMutex;
std::condition_variable released;
bool holding = true;
bool toldHeld = false;

// The path below the mirrored folder, as the *at() calls take it.
std::string relative(const char* path) {
    while (*path == '/')
        ++path;
    return *path ? std::string(path) : std::string(".");
}

void waitIfHeld(const char* path) {
    if (heldName.empty() || relative(path).compare(0, heldName.size(), heldName) != 0)
        return;
    std::unique_lock lock(holdMutex);
    if (holding && !toldHeld) {
        toldHeld = true;
        std::printf("held\n");
        std::fflush(stdout);
    }
    released.wait(lock, [] { return !holding; });
}

int getattr(const char* path, struct stat* info, fuse_file_info*) {
    waitIfHeld(path);
    return fstatat(source, relative(path).c_str(), info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int readlink(const char* path, char* into, size_t size) {
    waitIfHeld(path);
    const ssize_t length = readlinkat(source, relative(path).c_str(), into, size - 1);
    if (length < 0)
        return -errno;
    into[length] = '\0';
    return 0;
}

int readdir(const char* path, void* into, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    waitIfHeld(path);
    const int folder = openat(source, relative(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return -errno;
    DIR* entries = fdopendir(folder);
    if (!entries) {
        close(folder);
        return -errno;
    }
    while (const dirent* entry = ::readdir(entries))
        fill(into, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    closedir(entries);
    return 0;
}

int open(const char* path, fuse_file_info* file) {
    waitIfHeld(path);
    const int descriptor = openat(source, relative(path).c_str(), O_RDONLY | O_NONBLOCK);
    if (descriptor < 0)
        return -errno;
    file->fh = uint64_t(descriptor);
    return 0;
}

int read(const char* path, char* into, size_t size, off_t offset, fuse_file_info* file) {
    waitIfHeld(path);
    const ssize_t got = pread(int(file->fh), into, size, offset);
    return got < 0 ? -errno : int(got);
}

int release(const char*, fuse_file_info* file) {
    close(int(file->fh));
    return 0;
}

int statfs(const char* path, struct statvfs* info) {
    waitIfHeld(path);
    return fstatvfs(source, info) == 0 ? 0 : -errno;
}

// The volume label, for a program that asks the file system for it (FS_IOC_GETFSLABEL).
int ioctl(const char*, int cmd, void*, fuse_file_info*, unsigned int, void* data) {
    if (unsigned(cmd) != FS_IOC_GETFSLABEL || label.empty())
        return -ENOTTY;
    char* into = static_cast<char*>(data);
    std::memset(into, 0, FSLABEL_MAX);
    label.copy(into, FSLABEL_MAX - 1);
    return 0;
}

// Reads the test's commands; its end ends the mirror.
void control() {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "go") {
            std::lock_guard lock(holdMutex);
            holding = false;
            released.notify_all();
        }
    }
    {
        std::lock_guard lock(holdMutex);
        holding = false;
        released.notify_all();
    }
    // The main thread, which reads the kernel's requests, is the one that takes the signal.
    kill(getpid(), SIGTERM);
}

void* init(fuse_conn_info*, fuse_config* config) {
    // Every request reaches the mirror, so that a stopped mirror stops every request.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    std::thread(control).detach();
    std::printf("ready\n");
    std::fflush(stdout);
    return nullptr;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mirror_fs <folder> <mount point> [held name [label]]\n");
        return 2;
    }
    // A test that dies leaves no stopped mirror behind to hang whoever looks at the mount.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    source = ::open(argv[1], O_RDONLY | O_DIRECTORY);
    if (source < 0) {
        std::perror(argv[1]);
        return 1;
    }
    if (argc > 3)
        heldName = argv[3];
    if (argc > 4)
        label = argv[4];
    fuse_operations operations{};
    operations.getattr = getattr;
    operations.readlink = readlink;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    operations.release = release;
    operations.statfs = statfs;
    operations.ioctl = ioctl;
    operations.init = init;
    char program[] = "mirror_fs";
    char foreground[] = "-f";
    char single[] = "-s";
    char options[] = "-oro,default_permissions,fsname=palvo-mirror";
    char* arguments[] = {program, foreground, single, options, argv[2], nullptr};
    return fuse_main(5, arguments, &operations, nullptr);
}
