/*
 * Picks the picture and link for each place in the ad cycle. Downloaded pictures, once set, take
 * precedence over the configuration's list for the region or the fallback key. PictureCount,
 * PicturePath and NextIndex all follow that choice, and a missing file or disabled cycling gives
 * kFallbackPicture.
 */
#include "settings/AdCarousel.h"

#include <algorithm>
#include <cctype>

#include "app/SysUtils.h"

AdCarousel::AdCarousel(Json::Value config, std::string region, bool cyclingDisabled)
    : m_config(std::move(config)),
      m_region(std::move(region)),
      m_disabled(cyclingDisabled),
      m_exists(&FileExists) {}

void AdCarousel::SetDownloaded(std::vector<std::pair<std::string, std::string>> pictures) {
    m_downloaded = std::move(pictures);
}

// The region's list if the configuration has one, else the fallback list ("Defualt" is
// spelled so in the skin's configuration).
const Json::Value* AdCarousel::Names() const {
    if (!m_config.isObject()) {
        return nullptr;
    }
    // find with a pointer range looks the key up without building a Json string.
    if (const Json::Value* own = m_config.find(m_region.data(), m_region.data() + m_region.size());
        own != nullptr && own->isArray()) {
        return own;
    }
    static const std::string kFallbackKey = "Defualt";
    const Json::Value* fallback =
        m_config.find(kFallbackKey.data(), kFallbackKey.data() + kFallbackKey.size());
    return fallback != nullptr && fallback->isArray() ? fallback : nullptr;
}

int AdCarousel::PictureCount() const {
    if (!m_downloaded.empty()) {
        return static_cast<int>(m_downloaded.size());
    }
    const Json::Value* names = Names();
    return names != nullptr ? static_cast<int>(names->size()) : 0;
}

std::string AdCarousel::PicturePath(int index, std::string* link) const {
    if (link != nullptr) {
        link->clear();
    }
    std::string path = kFallbackPicture;
    if (m_downloaded.empty()) {
        const Json::Value* names = Names();
        if (names != nullptr && !names->empty()) {
            const auto last = static_cast<int>(names->size()) - 1;
            // An index outside the list is clamped to its first or last entry.
            const Json::Value& name = (*names)[std::clamp(index, 0, last)];
            if (name.isString() && !name.asString().empty()) {
                // An empty or non-string name keeps the fallback picture.
                path = "UI\\ADLoop\\" + name.asString();
            }
        }
    } else {
        // The entry's link stays with its place in the cycle even when the fallback picture
        // stands in for a missing file or for cycling that is off.
        const auto last = static_cast<int>(m_downloaded.size()) - 1;
        const auto& [file, address] =
            m_downloaded[static_cast<std::size_t>(std::clamp(index, 0, last))];
        if (link != nullptr && IsWebAddress(address)) {
            *link = address;
        }
        if (m_exists(file)) {
            path = file;
        }
    }
    // Disabled cycling replaces the picture but keeps any link set above.
    return m_disabled ? kFallbackPicture : path;
}

bool AdCarousel::IsWebAddress(const std::string& address) {
    return ::IsWebAddress(address);
}

int AdCarousel::NextIndex(int index) const {
    const int count = PictureCount();
    // With no pictures the index still cycles through 0..4. Example: count 3 and index 2 give 0.
    const int cycle = count == 0 ? 5 : count;
    return (index + 1) % cycle;
}
