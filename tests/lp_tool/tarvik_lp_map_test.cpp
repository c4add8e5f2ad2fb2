// tarvik-lp map and report end to end on the sample game: SVG and PNG
// pictures of the lap, the no-map refusal, and the HTML report's pages:
// well-formed, their links resolving, their plots holding the records.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include "data/demo_game.h"
#include "data/lp_codec.h"
#include "lp_tool/lp_tool_run.h"
#include "support/png_reader.h"
#include "support/test_support.h"
#include "support/xml_check.h"

namespace {

using lp_test::lp;

struct SampleGame {
    test::TempDir root;
    std::string game = root / "game";
    SampleGame() { EXPECT_EQ(lp(root.path(), "demo game").status, 0); }
};

// A line whose coriolis values are noise: no reading closes it.
std::string noise_lp(int N) {
    auto m = new_table();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coriolis(-20000, 20000);
    for (int r = 0; r < N; ++r) (*m)[r] = {CEIL(120 / SPEED_FACTOR), coriolis(random), 0};
    return encode_lp(*m, N);
}

TEST(TarvikLpMap, SvgOfEverySampleTrackHoldsASegmentPerRecord) {
    SKIP_UNLESS_PROGRAMS_START();
    SampleGame g;
    for (const DemoTrack& t : demo_tracks()) {
        SCOPED_TRACE(t.trkid);
        const auto r = lp(g.game, "map tracks/" + t.trkid + "/race.lp --reference tracks/" + t.trkid + "/pit.lp");
        ASSERT_EQ(r.status, 0) << r.err;
        const test::XmlDocument svg = test::parse_xml(r.out);
        ASSERT_EQ(svg.error, "");
        ASSERT_EQ(svg.elements.front().name, "svg");
        std::vector<std::string> records;
        for (const test::XmlElement* line : svg.named("line"))
            if (line->attributes.count("data-records")) records.push_back(line->attributes.at("data-records"));
        ASSERT_EQ(records.size(), static_cast<std::size_t>(t.N));
        EXPECT_EQ(records.front(), "1 2");
        EXPECT_EQ(records.back(), std::to_string(t.N) + " 1");  // round the lap to the start
        int brown = 0;
        for (const test::XmlElement* line : svg.named("line")) brown += line->attributes.at("stroke") == "#AA5500";
        EXPECT_EQ(brown, t.N) << "the reference, a segment a record";
    }
    // -o writes the same picture into a file.
    EXPECT_EQ(lp(g.game, "map tracks/bristol/race.lp -o ../bristol.svg").status, 0);
    EXPECT_EQ(test::read_file(g.root / "bristol.svg"), lp(g.game, "map tracks/bristol/race.lp").out);
}

TEST(TarvikLpMap, PngInTheProgramsPalette) {
    SKIP_UNLESS_PROGRAMS_START();
    SampleGame g;
    const auto r = lp(g.game, "map tracks/watglen/race.lp -o ../watglen.png");
    ASSERT_EQ(r.status, 0) << r.err;
    test::PngPicture picture;
    std::string error;
    ASSERT_TRUE(test::read_png(test::read_file(g.root / "watglen.png"), picture, error)) << error;
    std::set<std::uint32_t> colours;
    for (std::size_t p = 0; p < picture.indices.size(); ++p) colours.insert(picture.rgb(p));
    // Black ground, the grey road, the five speed bands, the white tick and the corner numbers.
    for (std::uint32_t c : {0x000000u, 0x555555u, 0x0000AAu, 0x00AAAAu, 0x00AA00u, 0xFFFF55u, 0xFF5555u, 0xFFFFFFu})
        EXPECT_TRUE(colours.count(c)) << std::hex << c;
}

TEST(TarvikLpMap, RefusalsAndUsage) {
    SKIP_UNLESS_PROGRAMS_START();
    test::TempDir dir;
    test::write_file(dir / "noise.lp", noise_lp(400));
    struct Case {
        const char* args;
        int status;
        const char* err;  // the start of standard error
    } cases[] = {
        {"map noise.lp -o out.svg", 1, "tarvik-lp: noise.lp: No map: the line does not close (A "},
        {"map gone.lp -o out.svg", 1, "tarvik-lp: gone.lp: "},
        {"map noise.lp -o out.jpg", 2, "tarvik-lp: -o wants a name ending in .svg or .png"},
        {"map", 2, "tarvik-lp: map wants one file"},
        {"report gone -o out", 1, "tarvik-lp: gone: no such directory"},
        {"report . -o out", 1, "tarvik-lp: .: neither a track directory"},
        {"report .", 2, "tarvik-lp: report wants -o DIR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = lp(dir.path(), c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_FALSE(test::file_exists(dir / "out.svg"));
        EXPECT_FALSE(test::file_exists(dir / "out"));
    }
}

// Every href of a page: a page of the report, or an id of the page it names.
void expect_links_resolve(const std::string& dir, const std::string& page) {
    SCOPED_TRACE(page);
    const test::XmlDocument doc = test::parse_xml(test::read_file(dir + "/" + page));
    ASSERT_EQ(doc.error, "");
    for (const test::XmlElement* a : doc.named("a")) {
        const std::string href = a->attributes.at("href");
        const std::size_t hash = href.find('#');
        const std::string file = hash == std::string::npos ? href : href.substr(0, hash);
        ASSERT_EQ(file.find('/'), std::string::npos) << href << ": a page of the report";
        const std::string target = file.empty() ? page : file;
        ASSERT_TRUE(test::file_exists(dir + "/" + target)) << href;
        if (hash == std::string::npos) continue;
        const test::XmlDocument other = test::parse_xml(test::read_file(dir + "/" + target));
        const std::string id = href.substr(hash + 1);
        EXPECT_TRUE(std::any_of(other.elements.begin(), other.elements.end(),
                                [&](const test::XmlElement& e) { return e.attributes.count("id") && e.attributes.at("id") == id; }))
            << href;
    }
}

TEST(TarvikLpReport, TheSampleGamesPagesAreWellFormedAndTheirLinksResolve) {
    SKIP_UNLESS_PROGRAMS_START();
    SampleGame g;
    // Bristol's race line stops at record 40, and the program directory
    // keeps its original.
    const std::string race = g.game + "/tracks/bristol/race.lp";
    const std::string original = test::read_file(race);
    std::filesystem::create_directories(g.game + "/tarvik/backups/bristol/original");
    test::write_file(g.game + "/tarvik/backups/bristol/original/race.lp", original);
    auto m = new_table();
    decode_lp(original, 285, *m);
    (*m)[39][SPEED] = 0;
    test::write_file(race, encode_lp(*m, 285));

#ifndef _WIN32  // no symbolic links there without a privilege (none under wine)
    // Daytona's backups lead elsewhere through a link: not read.
    std::filesystem::create_directories(g.root / "elsewhere/original");
    test::write_file(g.root / "elsewhere/original/race.lp", test::read_file(g.game + "/tracks/daytona/race.lp"));
    std::filesystem::create_directory_symlink(g.root / "elsewhere", g.game + "/tarvik/backups/daytona");
#endif

    const auto r = lp(g.root.path(), "report game -o report");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dir = g.root / "report";
    std::set<std::string> pages = {"index.html"};
    for (const DemoTrack& t : demo_tracks()) pages.insert(t.trkid + ".html");
    EXPECT_EQ(test::names_in(dir), pages);
    for (const std::string& page : pages) expect_links_resolve(dir, page);

    // The index links each track and sorts with its one small script.
    const test::XmlDocument index = test::parse_xml(test::read_file(dir + "/index.html"));
    EXPECT_EQ(index.named("tr").size(), demo_tracks().size() + 1);
    EXPECT_EQ(index.named("script").size(), 1u);

    for (const DemoTrack& t : demo_tracks()) {
        SCOPED_TRACE(t.trkid);
        const test::XmlDocument page = test::parse_xml(test::read_file(dir + "/" + t.trkid + ".html"));
        EXPECT_TRUE(page.named("script").empty());
        // Three curves a file, each through every record; the original under Bristol's race line.
        int curves = 0, originals = 0;
        for (const test::XmlElement* p : page.named("polyline")) {
            const std::string& points = p->attributes.at("points");
            EXPECT_EQ(std::count(points.begin(), points.end(), ','), t.N);
            EXPECT_EQ(p->attributes.at("data-records"), std::to_string(t.N));
            (p->attributes.at("class") == "original" ? originals : curves)++;
        }
        EXPECT_EQ(curves, 30);
        EXPECT_EQ(originals, t.trkid == "bristol" ? 3 : 0);
        // The map of race.lp, a segment a record.
        int segments = 0;
        for (const test::XmlElement* line : page.named("line")) segments += line->attributes.count("data-records") > 0;
        EXPECT_EQ(segments, t.N);
    }
    // The stop is an error linked to its record on the speed curve.
    const std::string bristol = test::read_file(dir + "/bristol.html");
    EXPECT_NE(bristol.find("race.lp:<a href=\"#f-race-lp-40\">40</a>: error: speed 0 mph, not above 0"),
              std::string::npos);
}

TEST(TarvikLpReport, ATrackDirectoryOnItsOwn) {
    SKIP_UNLESS_PROGRAMS_START();
    SampleGame g;
    const auto r = lp(g.game + "/tracks", "report watglen -o ../../one");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dir = g.root / "one";
    EXPECT_EQ(test::names_in(dir), (std::set<std::string>{"index.html", "watglen.html"}));
    expect_links_resolve(dir, "index.html");
    expect_links_resolve(dir, "watglen.html");
}

}  // namespace
