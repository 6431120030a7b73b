/*
 * Works out by plain geometry which point of a fisheye picture a view pixel should show, and
 * checks rendered pixels against it. ExpectAt() finds the pixel's pane and turns the pixel into a
 * unit direction, which FromCamera() lands on the picture; straight and strip panes pass through
 * ToCamera() first, discs do not. CirclePattern() paints a picture whose colour encodes position
 * and PatternColour() gives the colour of a point, so CompareView() can tell from colours whether
 * the right point was shown. World directions have x right, y down and z forward.
 */
#include "FisheyeReference.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FisheyeReference {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
// Source points this close to the lens rim, and directions this close to its edge, are not checked.
constexpr double kRimPixels = 3;
constexpr double kEdgeRadians = 2 * kDeg;

// Disc shows the lens image as a round picture, Straight a perspective view, Strip yaw across
// against elevation down.
enum Kind
{
    Disc,
    Straight,
    Strip,
};

// One pane of a shape: its cell in a grid, what it shows, and for straight views its index among the
// shape's views (spread evenly over the mount's yaw), for strips the part of the mount's yaw it unrolls.
struct PaneSpec
{
    int col, cols, row, rows;
    Kind kind;
    int radial;       // disc: 0 equidistant, 1 orthographic, 2 stereographic
    int index, count; // straight views
    double from, to;  // strips: fractions of the spread, centred on the pan
};

// An unknown shape gives no panes, so ExpectAt() answers Unsure and CompareView() has nothing to
// sample.
std::vector<PaneSpec> Specs(int nShape)
{
    switch (nShape) {
    case 0:
        return {{0, 1, 0, 1, Disc, 0, 0, 0, 0, 0}};
    case 1:
        return {{0, 1, 0, 1, Disc, 1, 0, 0, 0, 0}};
    case 2:
        return {{0, 1, 0, 1, Disc, 2, 0, 0, 0, 0}};
    case 3:
        return {{0, 1, 0, 1, Strip, 0, 0, 0, -0.5, 0.5}};
    case 4:
        return {{0, 1, 0, 2, Strip, 0, 0, 0, -0.5, 0}, {0, 1, 1, 2, Strip, 0, 0, 0, 0, 0.5}};
    case 5:
        return {{0, 1, 0, 1, Straight, 0, 0, 1, 0, 0}};
    case 6:
        return {{0, 2, 0, 1, Straight, 0, 0, 2, 0, 0}, {1, 2, 0, 1, Straight, 0, 1, 2, 0, 0}};
    case 7:
        return {{0, 2, 0, 2, Straight, 0, 0, 4, 0, 0},
                {1, 2, 0, 2, Straight, 0, 1, 4, 0, 0},
                {0, 2, 1, 2, Straight, 0, 2, 4, 0, 0},
                {1, 2, 1, 2, Straight, 0, 3, 4, 0, 0}};
    case 8:
        return {{0, 3, 0, 2, Disc, 0, 0, 0, 0, 0},     {1, 3, 0, 2, Straight, 0, 0, 5, 0, 0},
                {2, 3, 0, 2, Straight, 0, 1, 5, 0, 0}, {0, 3, 1, 2, Straight, 0, 2, 5, 0, 0},
                {1, 3, 1, 2, Straight, 0, 3, 5, 0, 0}, {2, 3, 1, 2, Straight, 0, 4, 5, 0, 0}};
    case 9:
        // These panes use different grids: the first fills the left half at full height, the
        // others share the right half.
        return {{0, 2, 0, 1, Straight, 0, 0, 3, 0, 0},
                {1, 2, 0, 2, Straight, 0, 1, 3, 0, 0},
                {1, 2, 1, 2, Straight, 0, 2, 3, 0, 0}};
    case 10:
        return {{0, 3, 0, 1, Straight, 0, 0, 3, 0, 0},
                {1, 3, 0, 1, Straight, 0, 1, 3, 0, 0},
                {2, 3, 0, 1, Straight, 0, 2, 3, 0, 0}};
    default:
        return {};
    }
}

// Both edges are computed and the size is their difference, so neighbours meet without gap or
// overlap: 100 pixels in 3 columns give widths 33, 33 and 34.
Pane CellOf(const PaneSpec& s, int w, int h)
{
    const int x0 = w * s.col / s.cols, x1 = w * (s.col + 1) / s.cols;
    const int y0 = h * s.row / s.rows, y1 = h * (s.row + 1) / s.rows;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overhead(int nMount)
{
    return nMount == 0 || nMount == 3;
}

double Spread(int nMount)
{
    return Overhead(nMount) ? 2 * kPi : kPi;
}

struct Vec
{
    double x, y, z;
};

// Turns a world direction into the lens frame, where z is the optical axis. Mount 0 looks down
// (world y = 1 becomes z = 1), mount 3 looks up, mount 2 is turned half round its axis, and the
// rest need no change.
Vec ToCamera(int nMount, Vec d)
{
    switch (nMount) {
    case 0:
        return {d.x, -d.z, d.y};
    case 2:
        return {-d.x, -d.y, d.z};
    case 3:
        return {d.x, d.z, -d.y};
    default:
        return d;
    }
}

// Elevation below the horizon of a strip's top and bottom rows.
std::pair<double, double> StripElevation(int nMount)
{
    if (nMount == 0)
        return {5 * kDeg, 80 * kDeg};
    if (nMount == 3)
        return {-80 * kDeg, -5 * kDeg};
    return {-60 * kDeg, 60 * kDeg};
}

// Expects a unit vector, as theta is read from z alone. The lens is equidistant with 90 degrees on
// the rim: for lens.r 500, 45 degrees lands 250 pixels from the centre.
Expect FromCamera(Vec cam, const Lens& lens)
{
    // Rounding can push z just past 1, where acos gives NaN; NaN fails the comparisons below and
    // would pass as a source point.
    const double theta = std::acos(std::clamp(cam.z, -1.0, 1.0));
    if (theta > kPi / 2 + kEdgeRadians)
        return {Expect::Black};
    if (theta > kPi / 2 - kEdgeRadians)
        return {Expect::Unsure};
    const double r = lens.r * theta / (kPi / 2);
    // Matters for lenses under 135 pixels in radius: directions up to 88 degrees get here, and the
    // 2/90 of the radius left beyond them is then less than 3 pixels.
    if (r > lens.r - kRimPixels)
        return {Expect::Unsure};
    const double phi = std::atan2(cam.y, cam.x);
    return {Expect::Source, lens.cx + r * std::cos(phi), lens.cy + r * std::sin(phi)};
}

} // namespace

// Positive tilt looks down, matching the rotation in ExpectAt().
double DefaultTilt(int nMount)
{
    return nMount == 0 ? kPi / 4 : (nMount == 3 ? -kPi / 4 : 0);
}

std::vector<Pane> Panes(int nShape, int nWidth, int nHeight)
{
    std::vector<Pane> panes;
    for (const PaneSpec& s : Specs(nShape))
        panes.push_back(CellOf(s, nWidth, nHeight));
    return panes;
}

Expect ExpectAt(const View& view, const Lens& lens, int px, int py)
{
    for (const PaneSpec& s : Specs(view.nShape)) {
        const Pane pane = CellOf(s, view.nWidth, view.nHeight);
        if (px < pane.x || px >= pane.x + pane.w || py < pane.y || py >= pane.y + pane.h)
            continue;
        const double x = px + 0.5 - pane.x, y = py + 0.5 - pane.y;
        if (s.kind == Disc) {
            const double m = std::min(pane.w, pane.h) / 2.0;
            const double qx = (x - pane.w / 2.0) / m, qy = (y - pane.h / 2.0) / m;
            // A zoom of 2 halves rho, so the disc grows to twice the pane's shorter side.
            const double rho = std::hypot(qx, qy) / view.fZoom;
            if (std::abs(rho - 1) < 0.03)
                return {Expect::Unsure};
            if (rho > 1)
                return {Expect::Black};
            // The returns above keep rho below 1, where asin is defined. Each mapping puts 90
            // degrees at rho 1; at rho 0.5 they give 45, 30 and about 53 degrees.
            const double theta =
                s.radial == 0 ? rho * kPi / 2 : (s.radial == 1 ? std::asin(rho) : 2 * std::atan(rho));
            const double phi = std::atan2(qy, qx) - view.fPan;
            return FromCamera(
                {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)}, lens);
        }
        Vec world;
        if (s.kind == Straight) {
            // View centres split the spread evenly: four views under an overhead mount look 135
            // and 45 degrees to either side of the pan, a single view looks along it.
            const double yaw = view.fPan + ((s.index + 0.5) / s.count - 0.5) * Spread(view.nMount);
            // Zoom divides the angle, not the tangent: 90 degrees across at zoom 1, 45 at zoom 2.
            const double t = std::tan(kPi / 4 / view.fZoom);
            const double u = (x - pane.w / 2.0) / (pane.w / 2.0), v = (y - pane.h / 2.0) / (pane.h / 2.0);
            Vec d{u * t, v * t * pane.h / pane.w, 1};
            const double n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            d = {d.x / n, d.y / n, d.z / n};
            const double a = view.fTilt;
            // Tilt comes before yaw, so the view tips about its own horizontal axis and then turns
            // about the vertical.
            const Vec p{d.x, d.y * std::cos(a) + d.z * std::sin(a), -d.y * std::sin(a) + d.z * std::cos(a)};
            world = {p.x * std::cos(yaw) + p.z * std::sin(yaw), p.y,
                     -p.x * std::sin(yaw) + p.z * std::cos(yaw)};
        } else {
            const double spread = Spread(view.nMount);
            const double yaw = view.fPan + spread * (s.from + (s.to - s.from) * x / pane.w);
            const auto [top, bottom] = StripElevation(view.nMount);
            const double e = top + (bottom - top) * y / pane.h;
            world = {std::sin(yaw) * std::cos(e), std::sin(e), std::cos(yaw) * std::cos(e)};
        }
        return FromCamera(ToCamera(view.nMount, world), lens);
    }
    return {Expect::Unsure};
}

// Holds inside the lens disc only, since the lens is not consulted. The middle of a 640 wide
// picture gives 127.5, rounded to 128.
Rgb PatternColour(double sx, double sy, int nWidth, int nHeight)
{
    return {int(std::lround(sx * 255 / nWidth)), int(std::lround(sy * 255 / nHeight)), 128};
}

std::vector<uint8_t> CirclePattern(int nWidth, int nHeight, const Lens& lens)
{
    const int cw = (nWidth + 1) / 2, ch = (nHeight + 1) / 2;
    std::vector<double> u(std::size_t(nWidth) * nHeight), v(u.size());
    std::vector<uint8_t> yuv(std::size_t(nWidth) * nHeight + 2 * std::size_t(cw) * ch);
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const bool inside = std::hypot(x + 0.5 - lens.cx, y + 0.5 - lens.cy) < lens.r;
            const double r = inside ? (x + 0.5) * 255 / nWidth : 0;
            const double g = inside ? (y + 0.5) * 255 / nHeight : 0;
            const double b = inside ? 128 : 0;
            const std::size_t i = std::size_t(y) * nWidth + x;
            yuv[i] = uint8_t(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
            // Chroma is kept at full size here and averaged below; the black outside the disc
            // gives the neutral 128.
            u[i] = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
            v[i] = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
        }
    }
    uint8_t* pu = yuv.data() + std::size_t(nWidth) * nHeight;
    uint8_t* pv = pu + std::size_t(cw) * ch;
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            double su = 0, sv = 0;
            int n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int xx = 2 * x + dx, yy = 2 * y + dy;
                    // With odd sizes the last blocks reach past the picture; their first pixel is
                    // still inside, so n is at least 1.
                    if (xx < nWidth && yy < nHeight) {
                        su += u[std::size_t(yy) * nWidth + xx];
                        sv += v[std::size_t(yy) * nWidth + xx];
                        ++n;
                    }
                }
            }
            pu[std::size_t(y) * cw + x] = uint8_t(std::lround(su / n));
            pv[std::size_t(y) * cw + x] = uint8_t(std::lround(sv / n));
        }
    }
    return yuv;
}

Comparison CompareView(const View& view, const Lens& lens, int nPicWidth, int nPicHeight,
                       const std::function<Rgb(int x, int y)>& pixelAt, int nTolerance)
{
    static constexpr double kFractions[][2] = {{0.5, 0.5}, {0.3, 0.7}, {0.7, 0.25}, {0.2, 0.2}};
    const auto describe = [](const Rgb& c) {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    };
    Comparison result;
    for (const Pane& pane : Panes(view.nShape, view.nWidth, view.nHeight)) {
        for (const auto& f : kFractions) {
            const int x = pane.x + int(f[0] * pane.w), y = pane.y + int(f[1] * pane.h);
            const Expect e = ExpectAt(view, lens, x, y);
            const Rgb got = pixelAt(x, y);
            const std::string where =
                "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + describe(got);
            if (e.kind == Expect::Source) {
                const Rgb want = PatternColour(e.sx, e.sy, nPicWidth, nPicHeight);
                if (std::abs(got.r - want.r) > nTolerance || std::abs(got.g - want.g) > nTolerance ||
                    std::abs(got.b - want.b) > nTolerance)
                    result.failures.push_back(where + ", expected " + describe(want) +
                                              " from picture point (" + std::to_string(e.sx) + ", " +
                                              std::to_string(e.sy) + ")");
                else
                    ++result.nShown;
            } else if (e.kind == Expect::Black && (got.r > 3 || got.g > 3 || got.b > 3)) {
                // Black has its own allowance of 3 per channel, whatever nTolerance is. A black
                // match adds nothing to nShown, and an unsure point neither counts nor fails.
                result.failures.push_back(where + ", expected black");
            }
        }
    }
    return result;
}

} // namespace FisheyeReference
