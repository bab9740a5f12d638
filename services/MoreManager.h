#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/platform/Files.h"

// Cross-promotion of the publisher's other games. The host names the promotion document and the
// installed apps ("NativeMoreSet", "NativeInstallPackage"); this fetches the document through the
// promotion provider, keeps the apps allowed in the player's country, caches every image in the
// data folder, checks the cached images and only then declares the page "MoreScene" ready.
class MoreManager : public engine::Component {
public:
    enum TARV_OS { _aos = 0, _ios = 1 };
    enum TARV_EXIST { _none_exist = 0, _exist = 1 };
    enum TARV_IMGTYPE { _webp = 0, _png = 1 };
    enum TARV_SCREEN { _row = 0, _col = 1 };

    struct IconInfo {
        TARV_EXIST nExist = _none_exist; // while downloading: cached; after the final check: installed
        std::string strImgfile;          // the image's address until cached, then its local path
        std::string strPackage;
    };
    struct etcInfo {
        TARV_EXIST nExist = _none_exist;
        std::string strfile;
    };
    struct MoreEtcImgInfo {
        std::string strBackgroundfile, strGotitfile, strBtnbackfile, strMorebtnfile, strStartbtnfile, strXbtnfile;
    };
    static constexpr int PAGE_IMAGES = 6; // background, installed badge, icon backing, more, start, close
    static constexpr int PAGE_ICONS = 12;

    static MoreManager& Instance();

    // Host entry points, one text argument each.
    void NativeMoreSet(const std::string& text);
    void NativeInstallPackage(const std::string& text);

    void connect_cdn(int os, int imgType, int screen, const std::string& info, const std::string& country,
                     const std::string& url, bool pushStart);
    bool isMoreViewOk();
    void getIconlist(std::array<IconInfo, PAGE_ICONS>& icons, MoreEtcImgInfo& etc);
    void setPackagename(const std::string& package);

    // What the desktop host says at start-up: the promotion document of the setting
    // "PROMOTION_DOCUMENT" (the content's by default), this game's identifier, the country of the
    // locale, and the apps of the setting "INSTALLED_APPS" ("|"-separated) as installed.
    void desktopHostStart(const std::string& country);

    // The folder images are cached in, and a cached image's file in it. The file name is the last
    // path segment of the address made safe: letters, digits, '.', '-' and '_' only, no leading dot,
    // at most 100 characters (a long name keeps a hash of the whole), so no address can name a
    // file outside the folder or one of the game's own files.
    static std::string cacheFolder();
    static std::string cacheName(const std::string& address);
    static std::string cachePath(const std::string& address);

    TARV_OS m_cOs = _aos;
    TARV_SCREEN m_cScreen = _col;
    int m_nViewRate = 10;
    bool m_bDownloadDone = false;
    bool m_bFirstIconCall = true;
    bool m_bPushStart = false;
    int m_nDownloadIconCnt = 0;
    int m_nDownloadEtcCnt = 0;
    std::string m_strImgFormat = ".png";
    std::string m_strInfo;
    std::string m_strCountry;
    std::vector<IconInfo> m_IconinfoVector;
    std::vector<std::string> m_strInstallList;
    std::array<etcInfo, PAGE_IMAGES> g_etcInfo{};

    void setMoreJson(const std::string& text);
    void package_install_check();

private:
    void download(const std::string& address, bool icon);
    void downloaded(const std::string& address, bool icon, const engine::Bytes& bytes);
    bool allIconsCached() const;
    std::uint64_t _fetch = 0; // one per connect_cdn: answers of an older fetch are dropped
};
