/*
 * Writes each line to the error stream, retrying after a partial write or an EINTR, and gives up
 * silently on any other error or on a zero-byte write.
 */
#include "SimSay.h"

#include <unistd.h>

#include <cerrno>

void SimSay::operator()(const std::string& line) const {
    const std::string text = m_program + ": " + line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}
