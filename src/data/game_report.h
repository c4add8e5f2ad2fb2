#pragma once
// The HTML report of a game: an index of its tracks and one page per track
// with its files' lap statistics, findings, corners, curves and map. Static
// pages that read without a script or a network (a small inline script only
// sorts the index), well-formed as XML so that any tool can read them.

#include <string>
#include <vector>

#include "data/mtrx.h"

// One racing-line file of a track.
struct ReportFile {
    std::string name;  // "race.lp"
    const MTRX* table = nullptr;
    int N = 0;
    // The file as Tarvik first found it, drawn under the curves; or none.
    const MTRX* original = nullptr;
    int original_N = 0;
};

// A finding of the check, about a file's record (counted from 1) or, with
// record 0, about the file as a whole.
struct ReportFinding {
    std::string file;  // a name of the track's files, or another file of the track
    int record = 0;
    int field = -1;  // SPEED, CORIOLIS or POSITION: the curve it marks
    bool error = false;
    std::string text;
};

struct ReportTrack {
    std::string id;    // the directory's name
    std::string name;  // the track's own name where it has one, else id
    std::string page;  // its page's file name, report_page_names gives them
    std::vector<ReportFile> files = {};  // in slot order
    std::vector<ReportFinding> findings = {};
};

// The pages' file names of the tracks: "watglen.html", the id's letters and
// digits kept and anything else made '-', and "-2", "-3" ... after one that
// another track's page already has.
void report_page_names(std::vector<ReportTrack>& tracks);

std::string report_track_page(const ReportTrack& track, const std::string& title);
std::string report_index_page(const std::vector<ReportTrack>& tracks, const std::string& title);
