// The pictures of the "no device" page: how many there are for the user's region, which
// file shows at each index, and the cycling through them.
#pragma once

#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

class AdCarousel {
public:
    // The picture shown when cycling is off or a downloaded picture is missing.
    static constexpr const char* kFallbackPicture = "UI\\ad1.jpg";
    static constexpr int kCycleMs = 5000;

    // config: the picture configuration ({"<region>": [names], "Defualt": [names]}), or null
    // when it could not be read. region: the user's region code.
    AdCarousel(Json::Value config, std::string region, bool cyclingDisabled);

    // The downloaded pictures (path, link); when not empty they replace the configuration.
    void SetDownloaded(std::vector<std::pair<std::string, std::string>> pictures);

    int PictureCount() const;
    // The picture for an index: a skin name ("UI\\ADLoop\\1.jpg") or a downloaded file's
    // path; *link receives the address a click opens (empty for none). A downloaded entry
    // keeps its link when the fallback picture stands in for it.
    std::string PicturePath(int index, std::string* link = nullptr) const;
    bool IsDownloaded() const { return !m_downloaded.empty(); }

    // The index after `index` in the cycle (five steps when there are no pictures).
    int NextIndex(int index) const;

    bool CyclingDisabled() const { return m_disabled; }

    // An http or https address with a host, and nothing else, is opened on a click.
    static bool IsWebAddress(const std::string& address);

    // Decides whether a downloaded file exists; tests replace it.
    void SetFileCheck(bool (*exists)(const std::string&)) { m_exists = exists; }

private:
    const Json::Value* Names() const;

    Json::Value m_config;
    std::string m_region;
    bool m_disabled;
    std::vector<std::pair<std::string, std::string>> m_downloaded;
    bool (*m_exists)(const std::string&);
};
