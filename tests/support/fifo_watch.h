#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO where the program expects a file, and a watch that tells whether
// the program opened it. An open of a FIFO for reading waits until a writer
// comes: the watch comes as that writer and goes at once, so such an open
// sees the end of the file and the test fails instead of hanging.
class FifoWatch {
public:
    explicit FifoWatch(const QString& path) : path_(QFile::encodeName(path))
    {
        created_ = ::mkfifo(path_.constData(), 0644) == 0;
        if (created_)
            thread_ = std::thread([this] { Watch(); });
    }
    ~FifoWatch()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool Created() const { return created_; }
    // Whether the program has had the FIFO open for reading.
    bool Opened() const { return opened_; }
    // Whether the path still is the FIFO (nothing replaced it).
    bool StillThere() const
    {
        struct stat st {};
        return ::lstat(path_.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

private:
    void Watch()
    {
        while (!stop_) {
            // Succeeds only while a reader has the FIFO open (or waits in its open).
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                struct stat st {};
                if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                    opened_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QByteArray path_;
    bool created_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

// Whether open, which opens the FIFO at path, waited in the open for the
// FIFO's other end. Should it still be in the open after the patience, both
// a writer and a reader come and go, so that the open ends and the test fails
// instead of hanging.
template <class Open>
bool WaitedForTheOtherEnd(const QString& path, Open open,
                          std::chrono::milliseconds patience = std::chrono::seconds(2))
{
    const QByteArray name = QFile::encodeName(path);
    std::atomic<bool> returned{false};
    std::atomic<bool> came{false};
    std::thread rescue([&] {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!returned && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!returned) {
            came = true;
            for (int mode : {O_WRONLY, O_RDONLY}) {
                const int fd = ::open(name.constData(), mode | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    open();
    returned = true;
    rescue.join();
    return came;
}
