/*
 * Draws a paletted frame into the window's SDL surface and sends on only the rectangles it
 * touched. Each update first takes up a new or resized surface, rebuilding the lookup tables and
 * colours that painting relies on. It then compares the frame with the last one shown, repaints
 * the differing areas, lays the bell over or around them, and hands the collected rectangles to
 * the page or to SDL. Painting and filling both append to that list, so it is emptied at the start
 * of each drawing pass.
 */
#include "platform/sdl_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl_page.h"

namespace dos::sdl {

namespace {

constexpr int W = Framebuffer::WIDTH;
constexpr int H = Framebuffer::HEIGHT;

SDL_Rect sdl_rect(const Rect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// Areas that only touch count as apart: spans 0 to 10 and 10 to 20 give x0 = x1 = 10, hence an
// empty result.
Rect intersection(const Rect& a, const Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// The picture pixels that differ between two frames, as a rectangle for
// each band of rows that has any: a frame of the lap animation changes its
// read-outs and its road, far apart, and little between them.
void changed_areas(const Framebuffer& before, const Framebuffer& now, std::vector<Rect>& out) {
    // H has to be a multiple of this, since the row loop runs to the end of a band without
    // checking H.
    constexpr int BAND = 16;
    out.clear();
    for (int top = 0; top < H; top += BAND) {
        int x0 = W, x1 = -1, y0 = H, y1 = -1;
        for (int y = top; y < top + BAND; ++y) {
            const std::uint8_t* a = before.pixels.data() + static_cast<std::size_t>(y) * W;
            const std::uint8_t* b = now.pixels.data() + static_cast<std::size_t>(y) * W;
            if (std::memcmp(a, b, W) == 0) continue;
            y0 = std::min(y0, y);
            y1 = y;
            // The rows are known to differ here, so both scans stop inside the row without a
            // bounds check.
            int first = 0, last = W - 1;
            while (a[first] == b[first]) ++first;
            while (a[last] == b[last]) --last;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last);
        }
        // y1 is still -1 if no row of the band differed. A change in columns 10 to 12 of row 20
        // alone gives {10, 20, 3, 1}.
        if (y1 >= 0) out.push_back(Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
}

}  // namespace

void WindowPicture::adopt(SDL_Surface* surface) {
    surface_ = surface;
    w_ = surface->w;
    h_ = surface->h;
    box_ = letterbox(w_, h_);
    column_.resize(static_cast<std::size_t>(box_.w));
    row_.resize(static_cast<std::size_t>(box_.h));
    // Each point asked for lies inside the box, so the optional is dereferenced unchecked.
    for (int x = 0; x < box_.w; ++x) column_[static_cast<std::size_t>(x)] = picture_point(box_, box_.x + x, box_.y)->x;
    for (int y = 0; y < box_.h; ++y) row_[static_cast<std::size_t>(y)] = picture_point(box_, box_.x, box_.y + y)->y;
    const bool direct = surface->format->BytesPerPixel == 4;
    // Surfaces of other depths get ARGB values, because their pixels pass through the scratch
    // copy, which is converted from ARGB8888.
    auto pixel = [&](std::uint32_t rgb) {
        return direct ? SDL_MapRGB(surface->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF) : 0xFF000000u | rgb;
    };
    for (int i = 0; i < 16; ++i) colour_[i] = pixel(VGA_PALETTE[static_cast<std::size_t>(i)]);
    // These two go to SDL_FillRect, which takes the surface's own format at any depth.
    black_ = SDL_MapRGB(surface->format, 0, 0, 0);
    bell_pixel_ = SDL_MapRGB(surface->format, BELL_RGB >> 16, BELL_RGB >> 8 & 0xFF, BELL_RGB & 0xFF);
    whole_ = true;
}

void WindowPicture::paint_picture(const Framebuffer& frame, const Rect& area) {
    const Rect a = intersection(area, box_);
    if (a.w <= 0) return;
    // 32-bit surfaces (nearly all) are written directly; others through
    // SDL's conversion of a scratch copy.
    const bool direct = surface_->format->BytesPerPixel == 4;
    std::uint32_t* out;
    std::size_t stride;
    if (direct) {
        // The pitch counts bytes, so the row offset is added before the cast to 32-bit pixels.
        out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                               static_cast<std::ptrdiff_t>(a.y) * surface_->pitch) + a.x;
        stride = static_cast<std::size_t>(surface_->pitch) / 4;
    } else {
        scratch_.resize(static_cast<std::size_t>(a.w) * static_cast<std::size_t>(a.h));
        out = scratch_.data();
        stride = static_cast<std::size_t>(a.w);
    }
    // The tables start at the box's corner, the area at its own, hence the shift.
    const int* columns = column_.data() + (a.x - box_.x);
    const int* rows = row_.data() + (a.y - box_.y);
    for (int y = 0; y < a.h; ++y) {
        std::uint32_t* o = out + static_cast<std::size_t>(y) * stride;
        // At a scale above 1 the rows of a picture row are copies.
        if (y > 0 && rows[y] == rows[y - 1]) {
            // The source is the row written just before in this same call; the area's first row
            // has none and is always looked up.
            std::memcpy(o, o - stride, static_cast<std::size_t>(a.w) * 4);
            continue;
        }
        const std::uint8_t* in = frame.pixels.data() + static_cast<std::size_t>(rows[y]) * W;
        // The mask keeps the index within the 16 colours.
        for (int x = 0; x < a.w; ++x) o[x] = colour_[in[columns[x]] & 15];
    }
    if (!direct) {
        auto* target = static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(a.y) * surface_->pitch +
                       a.x * surface_->format->BytesPerPixel;
        SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_ARGB8888, scratch_.data(), a.w * 4, surface_->format->format, target,
                          surface_->pitch);
    }
    sent_.push_back(sdl_rect(a));
}

void WindowPicture::fill(const Rect& area, std::uint32_t pixel) {
    // A picture that reaches the window's edge leaves bell strips of no width or height, which are
    // dropped here.
    if (area.w <= 0 || area.h <= 0) return;
    const SDL_Rect r = sdl_rect(area);
    SDL_FillRect(surface_, &r, pixel);
    sent_.push_back(r);
}

// True only if both borders together are under 4 pixels in each direction: a window 643 wide
// around a box of 640 leaves 3.
bool WindowPicture::frame_bell() const { return w_ - box_.w < 2 * BELL_FRAME && h_ - box_.h < 2 * BELL_FRAME; }

std::vector<Rect> WindowPicture::bell_strips() const {
    if (frame_bell()) {
        const int f = BELL_FRAME;
        // The side strips start below the top one and end above the bottom one, so no corner is
        // filled twice.
        return {{0, 0, w_, f}, {0, h_ - f, w_, f}, {0, f, f, h_ - 2 * f}, {w_ - f, f, f, h_ - 2 * f}};
    }
    return {{0, 0, w_, box_.y},
            {0, box_.y + box_.h, w_, h_ - box_.y - box_.h},
            {0, box_.y, box_.x, box_.h},
            {box_.x + box_.w, box_.y, w_ - box_.x - box_.w, box_.h}};
}

bool WindowPicture::update(SDL_Window* window, const Framebuffer& frame, bool bell) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    if (surface != surface_ || surface->w != w_ || surface->h != h_) adopt(surface);
    // Read after adopt, which asks for a full redraw of a new surface.
    const bool whole = whole_;
    if (!whole && frame.generation == shown_.generation && bell == bell_drawn_) return false;

    // Failing here leaves whole_ and shown_ as they were, so the next update tries the same work
    // again.
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    sent_.clear();
    bool painted = false;
    if (whole) {
        fill(Rect{0, 0, w_, h_}, black_);
        paint_picture(frame, box_);
        // The black fill has wiped any bell, so one that is on is drawn anew below.
        bell_drawn_ = false;
        painted = true;
    } else if (frame.generation != shown_.generation) {
        changed_areas(shown_, frame, changed_);
        for (const Rect& area : changed_) paint_picture(frame, output_area(box_, area));
        painted = !changed_.empty();
    }
    // Copied only after the comparison above, which needs the old frame.
    if (frame.generation != shown_.generation || whole) shown_ = frame;
    // A frame bell lies over the picture: whatever was painted under it is
    // covered again while it is on.
    if (bell != bell_drawn_ || (bell && painted && frame_bell())) {
        for (const Rect& strip : bell_strips()) {
            // Switching off blackens the strip and then repaints the picture, clipped to the box:
            // border strips stay black, frame strips get their picture back.
            fill(strip, bell ? bell_pixel_ : black_);
            if (!bell) paint_picture(frame, strip);
        }
        bell_drawn_ = bell;
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);

    // One rectangle for the window replaces the overlapping ones gathered on the way.
    if (whole) sent_.assign(1, SDL_Rect{0, 0, w_, h_});
    const int sent = static_cast<int>(sent_.size());
    if (sent > 0 && !page::show_surface(*surface_, sent_.data(), sent)) {
        if (whole) SDL_UpdateWindowSurface(window);
        else SDL_UpdateWindowSurfaceRects(window, sent_.data(), sent);
    }
    whole_ = false;
    return painted;
}

}  // namespace dos::sdl
