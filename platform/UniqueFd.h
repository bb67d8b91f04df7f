#pragma once

// A host file descriptor that closes itself, and the checks that the
// platform's writers and deletions make on open handles. Internal to
// platform/.

#include <QByteArray>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

class UniqueFd
{
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

// A folder in which someone other than the user may add, rename or remove
// entries: writable by its group or by everyone, sticky (a shared folder
// such as /tmp), or owned by another user (other than root).
bool othersMayWriteIn(const struct stat& folder);

// The folder part and the name of a host path: "/a/b" gives "/a" and "b",
// "/b" gives "/" and "b", "b" gives "." and "b"; the name is empty for a
// path that ends in "/".
std::pair<QByteArray, QByteArray> splitHostPath(const QByteArray& path);

} // namespace platform
