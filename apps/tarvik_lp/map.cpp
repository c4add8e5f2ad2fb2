// tarvik-lp map: the lap of a racing line as a map, in SVG or PNG.
#include "command.h"
#include "data/lap_map.h"
#include "display/lap_map_view.h"
#include "files.h"
#include "platform/dosfile.h"
#include "display/layout.h"
#include "platform/graphics.h"
#include "platform/png.h"
#include "platform/shown_path.h"

namespace lp_tool {

// Turns one racing line into a picture of its lap and writes it as SVG or PNG. run settles the
// arguments before it reads anything, rebuilds the path with lap_map, puts an optional second line
// on the same road and lays both out as one MapPicture. The formats part only there: map_svg
// writes the picture as text, while png_of draws it into the shared framebuffer and encodes that.
extern const Command MAP;

namespace {

constexpr Option OPTIONS[] = {{"-o", true}, {"--reference", true}};
constexpr int WIDTH = 640, HEIGHT = 480;
// The right edge is 631 and the bottom 471; with pixels counted from 0 to 639 and 0 to 479, that
// leaves eight free on each side.
constexpr MapRect PICTURE = {8, 8, WIDTH - 9, HEIGHT - 9};

// Whether the name ends in this extension, in any case.
bool has_extension(const std::string& name, const char* extension) {
    const std::size_t n = std::string(extension).size();
    // The name must be longer than the extension, so a bare ".png" does not count. For "lap.png" n
    // is 4 and the last four of the seven characters are compared.
    return name.size() > n && dos::same_name(name.substr(name.size() - n), extension);
}

// The picture in the program's palette, drawn as the editor draws it.
std::string png_of(const MapPicture& picture) {
    // bar paints with the current fill style, so the style is set first. The whole screen is
    // cleared before drawing because the encoder takes the framebuffer as it stands, with whatever
    // was drawn there earlier.
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    bar(WHOLE_SCREEN);
    draw_map_picture(picture, {WHOLE_SCREEN.left, WHOLE_SCREEN.top, WHOLE_SCREEN.right, WHOLE_SCREEN.bottom});
    return dos::encode_png(dos::framebuffer());
}

int run(const Arguments& args) {
    if (args.operands.size() != 1) return usage(MAP, "map wants one file");
    const std::string* out = args.value("-o");
    // Without -o this is false and the picture becomes SVG; with -o the name's extension alone
    // chooses the format.
    const bool png = out && has_extension(*out, ".png");
    if (out && !png && !has_extension(*out, ".svg")) return usage(MAP, "-o wants a name ending in .svg or .png");

    const std::string& path = args.operands[0];
    RacingLine line;
    std::string error;
    if (!read_racing_line(path, std::nullopt, line, error)) {
        report(error);
        return 1;
    }
    // result.map is empty when no map could be made, so it is tested here before the reference and
    // the picture dereference it.
    const MapResult result = lap_map(*line.table, line.records);
    if (!result.map) {
        report(dos::shown_path(path) + ": " + no_map_text(result));
        return 1;
    }
    std::optional<std::vector<MapPoint>> reference;
    if (const std::string* other = args.value("--reference")) {
        RacingLine ref;
        if (!read_racing_line(*other, std::nullopt, ref, error)) {
            report(error);
            return 1;
        }
        // The second line is placed by the first line's map, so this can only follow a successful
        // lap_map. Without --reference the optional stays empty and the picture gets a null
        // pointer.
        reference = line_on_road(*result.map, *ref.table, ref.records);
    }
    const MapPicture picture =
        map_picture_in(*result.map, *line.table, line.records, PICTURE, reference ? &*reference : nullptr);
    const std::string bytes = png ? png_of(picture) : map_svg(picture, WIDTH, HEIGHT);
    if (bytes.empty()) {
        report(dos::shown_path(path) + ": no memory for the picture");
        return 1;
    }
    std::optional<std::string> target;
    // Left empty without -o, which is how write_output is told that no file was named.
    if (out) target = *out;
    if (!write_output(target, bytes, error)) {
        report(error);
        return 1;
    }
    return 0;
}

}  // namespace

const Command MAP = {
    "map", "map FILE [-o OUT.svg|OUT.png] [--reference FILE]",
    "the lap as a map rebuilt from speeds and coriolis values, as SVG or PNG",
    "The lap of the racing line as a map: its path rebuilt from the speeds and coriolis values,\n"
    "the road's middle in dark grey, the line coloured by speed in five bands of the lap's own\n"
    "range (blue, cyan, green, yellow, red: slow to fast), the start/finish as a white tick and\n"
    "the corners numbered at their apexes. A line whose path does not close has no map: the\n"
    "status is then 1 with the line that says how far each reading of the coriolis value misses.\n"
    "FILE is an LP file or an export.\n"
    "  -o OUT.svg   an SVG picture, each segment of the line with its records (the default, to\n"
    "               standard output)\n"
    "  -o OUT.png   a 640x480 PNG in the editor's palette\n"
    "  --reference FILE   another line of the track drawn under it in brown, on the same road\n"
    "               by its own positions\n",
    OPTIONS, run};

}  // namespace lp_tool
