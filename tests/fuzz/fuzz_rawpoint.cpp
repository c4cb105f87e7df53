// libFuzzer target of the raw pen point reader: the first byte picks the data word (the
// driver's or another), the rest is the message; a calibration session takes a stream of them
// and, once nine arrive, fits whatever they hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/ZCalibrationSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ZCalibrationSession session;
    session.Begin(1920, 1080, (data[0] & 3) * 90, 68580, 38700);
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Messages of 8 bytes (sometimes 7 or 9) one after the other.
    std::size_t at = 0;
    while (at < rest.size()) {
        const std::size_t length = 7 + (static_cast<std::uint8_t>(rest[at]) % 3);
        const std::string_view message = rest.substr(at + 1, length);
        const std::uint64_t word = (rest[at] & 0x80) ? calib::kRawPointMagic : 202009013;
        session.OnRawPoint(word, message);
        at += 1 + length;
    }
    const calib::FitResult fit = session.Fit();
    if (fit.status == calib::FitStatus::kOk) {
        session.Residuals(fit.coefficients);
    }
    return 0;
}
