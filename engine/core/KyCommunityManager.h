#pragma once
// Base of the service that opens social and store pages, a component of the
// game list. Every page operation builds an address and hands it to
// showWebPage, which the platform's class implements (the base does
// nothing). The page templates hold "%s" where the account name goes; an
// empty template opens nothing, and only web addresses (isWebAddress)
// are handed on; others are logged and dropped. Main thread only.
#include "KySystemComponent.h"

#include <string>

class KyCommunityManager : public KySystemComponent {
public:
    // Longest address handed to showWebPage; longer ones are not opened.
    static constexpr size_t kMaxAddress = 255;

    struct PageTemplates {
        std::string market;  // the maker's games page (also where the game is rated)
        std::string twitter;
        std::string facebook;
        std::string googlePlus;
    };

    static KyCommunityManager* instance() { return s_instance; }

    virtual bool init() { return true; }

    virtual void showWebPage(const std::string& address) { (void)address; }
    void showMarket() { openPage(m_templates.market, ""); }
    void showTwitterPage(const std::string& account) { openPage(m_templates.twitter, account); }
    void showFacebookPage(const std::string& account) { openPage(m_templates.facebook, account); }
    void showGooglePlusPage(const std::string& account) { openPage(m_templates.googlePlus, account); }
    void rateGame() { openPage(m_templates.market, ""); }

    void setPageTemplates(const PageTemplates& templates) { m_templates = templates; }
    // Whether the address may be handed on: "http://" or "https://" (any
    // case) and a host, no longer than kMaxAddress, without spaces or
    // control characters. Pages are opened from data, so nothing else is.
    static bool isWebAddress(const std::string& address);
    // The template with its first "%s" replaced by the account name.
    static std::string buildAddress(const std::string& pageTemplate, const std::string& account);

protected:
    KyCommunityManager() { s_instance = this; }
    ~KyCommunityManager() override {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    void openPage(const std::string& pageTemplate, const std::string& account);

    inline static KyCommunityManager* s_instance = nullptr;
    PageTemplates m_templates;
};
