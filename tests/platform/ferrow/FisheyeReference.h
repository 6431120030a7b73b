#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An independent statement of the fisheye renderer's view model, for checking rendered pictures.
namespace FisheyeReference {

struct Lens
{
    double cx, cy, r;
};

struct View
{
    int nMount = 0;
    int nShape = 0;
    double fPan = 0, fTilt = 0, fZoom = 1;
    int nWidth = 0, nHeight = 0;
};

struct Rgb
{
    int r, g, b;
};

struct Pane
{
    int x, y, w, h;
};

// What a view pixel shows: a point of the picture, plain black, or nothing certain (close to an edge,
// where filtering blends the two).
struct Expect
{
    enum Kind
    {
        Source,
        Black,
        Unsure,
    } kind;
    double sx = 0, sy = 0;
};

// The tilt straight views start with under a mount.
double DefaultTilt(int nMount);

// The panes of a shape, from the layout table.
std::vector<Pane> Panes(int nShape, int nWidth, int nHeight);

Expect ExpectAt(const View& view, const Lens& lens, int px, int py);

// The synthetic picture: a lens disc whose colour tells the position (red across, green down, blue
// fixed), black around it; planar YUV 4:2:0, full-range BT.601.
std::vector<uint8_t> CirclePattern(int nWidth, int nHeight, const Lens& lens);
// The colour the pattern gives at picture point (sx, sy) after filtering.
Rgb PatternColour(double sx, double sy, int nWidth, int nHeight);

struct Comparison
{
    int nShown = 0; // sample points that showed the picture as expected
    std::vector<std::string> failures;
};

// Compares sample points of every pane of a view of the circle pattern with the model.
Comparison CompareView(const View& view, const Lens& lens, int nPicWidth, int nPicHeight,
                       const std::function<Rgb(int x, int y)>& pixelAt, int nTolerance);

} // namespace FisheyeReference
