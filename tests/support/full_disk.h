#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

// Runs the writer as on a disk that fills up after the given number of
// bytes: the file size limit stops a write in the middle, for root too.
inline void WithFullDiskAfter(rlim_t bytes, const std::function<void()>& writer)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    writer();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}
