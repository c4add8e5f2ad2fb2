#include "data/game_report.h"

#include <gtest/gtest.h>

namespace {

// Directory names that would make one page twice, or the index, get pages of their own.
TEST(GameReport, EveryTrackGetsAPageOfItsOwn) {
    std::vector<ReportTrack> tracks;
    for (const char* id : {"watglen", "index", "a b", "a-b", "A-B", "../x"}) tracks.push_back({id, id, ""});
    report_page_names(tracks);
    std::vector<std::string> pages;
    for (const ReportTrack& t : tracks) pages.push_back(t.page);
    EXPECT_EQ(pages, (std::vector<std::string>{"watglen.html", "index-2.html", "a-b.html", "a-b-2.html",
                                               "a-b-3.html", "---x.html"}));
}

// Names are text on the page, never markup.
TEST(GameReport, NamesAreEscaped) {
    std::vector<ReportTrack> tracks = {{"t", "<b>Fast & \"loose\"</b>", ""}};
    report_page_names(tracks);
    const std::string index = report_index_page(tracks, "Report & co");
    EXPECT_NE(index.find("&lt;b&gt;Fast &amp; &quot;loose&quot;&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(index.find("<b>"), std::string::npos);
    EXPECT_NE(index.find("<title>Report &amp; co</title>"), std::string::npos);
}

// A name in a DOS code page is no UTF-8: its bytes become U+FFFD, so that
// the page stays well-formed; UTF-8 names stay as they are.
TEST(GameReport, BytesOfNoCharacterBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"N\xfcrburgring", "N\xef\xbf\xbdrburgring"},      // CP437/Latin-1 u-umlaut
        {"N\xc3\xbcrburgring", "N\xc3\xbcrburgring"},        // the same in UTF-8
        {"bell\x07", "bell\xef\xbf\xbd"},                  // a control character
        {"cut\xe2\x82", "cut\xef\xbf\xbd\xef\xbf\xbd"},    // a sequence cut short
    };
    for (const Case& c : cases) {
        std::vector<ReportTrack> tracks = {{"t", c.name, ""}};
        report_page_names(tracks);
        EXPECT_NE(report_index_page(tracks, "r").find(std::string(">") + c.shown + "</a>"), std::string::npos)
            << c.name;
    }
}

}  // namespace
