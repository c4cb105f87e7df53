// libFuzzer target of the web-address test of downloaded pictures' links.
#include <cstddef>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "settings/AdCarousel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string address = fuzz::Text(data, size);
    // Whatever passes is a web address: it never names a file or a program.
    if (AdCarousel::IsWebAddress(address)) {
        std::string scheme = address.substr(0, 5);
        for (char& c : scheme) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (scheme != "http:" && scheme != "https") {
            std::abort();
        }
    }
    return 0;
}
