// Writes the texture bitmaps of the "bmbrush" folder: small tiles that repeat without seams.
// Usage: mkbrush <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Channels run on a 0 to 255 scale but stay fractional, so blends lose nothing until WriteBmp
// rounds and clamps them to bytes.
struct TRgb {
    double R, G, B;
};

TRgb Mix(TRgb A, TRgb B, double T)
{
    // Callers may pass a weight outside 0 to 1 and get an end colour; Clouds relies on this to
    // flatten its darkest and brightest noise.
    T = std::clamp(T, 0.0, 1.0);
    return { A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T };
}

// Value noise on a lattice that wraps every Period cells, so a tile of Period cells repeats.
class TNoise {
public:
    // The same Period and Seed give the same lattice, which Turbulence needs because it builds a
    // new one on every call. Period must be positive, since At takes remainders by it.
    TNoise(int Period, uint32_t Seed)
        : FPeriod(Period)
        , FValues(size_t(Period * Period))
    {
        uint32_t s = Seed;
        for (double& v : FValues) {
            s = s * 1664525u + 1013904223u;
            // The low bits of this kind of generator repeat quickly, so the top 24 are used; the
            // division puts v in 0 up to, but not including, 1.
            v = (s >> 8) / double(1u << 24);
        }
    }
    // X and Y in lattice cells.
    double At(double X, double Y) const
    {
        const int x0 = int(std::floor(X)), y0 = int(std::floor(Y));
        const double fx = Smooth(X - x0), fy = Smooth(Y - y0);
        auto v = [&](int x, int y) {
            // The second remainder brings negative indexes into range as well: with a period of 4,
            // -1 becomes 3 and 4 becomes 0.
            x = ((x % FPeriod) + FPeriod) % FPeriod;
            y = ((y % FPeriod) + FPeriod) % FPeriod;
            return FValues[size_t(y * FPeriod + x)];
        };
        const double top = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * fx;
        const double bottom = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * fx;
        // Blends along X on the two rows, then between them along Y. With period 4 and X = 3.5,
        // columns 3 and 0 count half each, which closes the seam.
        return top + (bottom - top) * fy;
    }

private:
    // The slope is zero at 0 and 1, so neighbouring cells meet without a visible crease; 0.25
    // becomes about 0.156.
    static double Smooth(double T) { return T * T * (3 - 2 * T); }
    int FPeriod;
    std::vector<double> FValues;
};

// Sum of octaves over a Size-pixel tile; every octave wraps at the tile's edge.
double Turbulence(int Size, uint32_t Seed, double X, double Y, int Octaves, int BaseCells)
{
    double sum = 0, amp = 1, norm = 0;
    int cells = BaseCells;
    for (int o = 0; o < Octaves; ++o) {
        // Doubling the cells keeps a whole number of them across the tile, so each octave wraps.
        // The seed offset gives each octave its own lattice.
        TNoise n(cells, Seed + uint32_t(o) * 7919u);
        sum += amp * n.At(X * cells / Size, Y * cells / Size);
        norm += amp;
        amp *= 0.5;
        cells *= 2;
    }
    // Dividing by the summed weights (1.75 for three octaves) keeps the result in 0 to 1. Octaves
    // must be at least 1, or this is 0/0.
    return sum / norm;
}

constexpr double Pi = std::numbers::pi;

bool WriteBmp(const std::string& Path, int W, int H, const std::function<TRgb(int, int)>& Pixel)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const int stride = (W * 3 + 3) / 4 * 4;
    const uint32_t dataSize = uint32_t(stride * H), fileSize = 54 + dataSize;
    // The zero fill also supplies the row padding and the header fields not set below, such as
    // compression (0 means uncompressed).
    std::vector<uint8_t> b(fileSize, 0);
    auto put16 = [&](size_t At, uint32_t V) {
        b[At] = uint8_t(V);
        b[At + 1] = uint8_t(V >> 8);
    };
    auto put32 = [&](size_t At, uint32_t V) {
        put16(At, V & 0xFFFF);
        put16(At + 2, V >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(W));
    put32(22, uint32_t(H));
    put16(26, 1);
    put16(28, 24);
    put32(34, dataSize);
    put32(38, 3780);
    put32(42, 3780);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const TRgb c = Pixel(x, y);
            // Rounding and clamping come before the narrowing, so an out-of-range channel
            // saturates instead of wrapping round.
            auto byte = [](double V) { return uint8_t(std::clamp(std::lround(V), 0L, 255L)); };
            // Rows are stored bottom-up, blue first.
            const size_t at = 54 + size_t(H - 1 - y) * size_t(stride) + size_t(x) * 3;
            b[at] = byte(c.B);
            b[at + 1] = byte(c.G);
            b[at + 2] = byte(c.R);
        }
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first so that the file is closed even after a short write, and a failure while
    // flushing buffered data also counts.
    return std::fclose(f) == 0 && ok;
}

struct TTexture {
    const char* Name;
    int Size;
    std::function<TRgb(int, int)> Pixel;
};

// Each pattern must complete whole cycles within its Size, or seams appear. The size passed to
// Turbulence has to match the tile's own Size.
std::vector<TTexture> Textures()
{
    std::vector<TTexture> t;
    t.push_back({ "Wood", 64, [](int x, int y) {
                     const double n = Turbulence(64, 11, x, y, 3, 4);
                     // Three whole cycles run down the tile, bent by noise that itself wraps, so
                     // top and bottom edges still meet.
                     const double ring = std::sin(2 * Pi * (3 * y / 64.0 + 1.5 * n)) * 0.5 + 0.5;
                     return Mix({ 120, 72, 36 }, { 196, 140, 82 }, 0.25 + 0.6 * ring);
                 } });
    t.push_back({ "Marble", 64, [](int x, int y) {
                     const double n = Turbulence(64, 23, x, y, 4, 4);
                     const double vein = std::abs(std::sin(2 * Pi * ((x + y) / 64.0 + 2.0 * n)));
                     // The exponent below 1 lifts most values towards the light colour (0.1
                     // becomes about 0.45), leaving narrow dark veins where the sine crosses zero.
                     return Mix({ 110, 110, 120 }, { 240, 238, 232 }, std::pow(vein, 0.35));
                 } });
    t.push_back({ "Paper", 64, [](int x, int y) {
                     const double n = Turbulence(64, 37, x, y, 4, 8);
                     return Mix({ 226, 220, 202 }, { 250, 247, 236 }, n);
                 } });
    t.push_back(
        { "Linen", 32, [](int x, int y) {
             const double warp = std::sin(2 * Pi * x / 4.0) * 0.5 + 0.5;
             const double weft = std::sin(2 * Pi * y / 4.0) * 0.5 + 0.5;
             const double n = Turbulence(32, 41, x, y, 2, 8);
             return Mix({ 200, 190, 165 }, { 238, 230, 210 }, 0.3 * warp + 0.3 * weft + 0.4 * n);
         } });
    t.push_back({ "Brick", 64, [](int x, int y) {
                     // Odd rows move half a brick sideways. Four rows fit in the tile, an even
                     // number, so the stagger continues into the next tile.
                     const int row = y / 16, shift = (row % 2) * 16;
                     const bool mortar = y % 16 < 2 || (x + shift) % 32 < 2;
                     const double n = Turbulence(64, 53, x, y, 3, 8);
                     if (mortar)
                         return Mix({ 180, 176, 168 }, { 205, 200, 192 }, n);
                     return Mix({ 150, 52, 38 }, { 190, 82, 60 }, n);
                 } });
    t.push_back({ "Dots", 16, [](int x, int y) {
                     // The centre lies between pixels 7 and 8, making the dot symmetrical. With y
                     // = 7, x = 4 gives 12.5 and is inside the radius of 4, while x = 3 gives 20.5
                     // and is outside.
                     const double dx = x - 7.5, dy = y - 7.5;
                     return dx * dx + dy * dy < 16 ? TRgb { 30, 60, 160 } : TRgb { 245, 245, 250 };
                 } });
    t.push_back({ "Stripes", 16, [](int x, int y) {
                     return (x + y) % 16 < 8 ? TRgb { 200, 40, 40 } : TRgb { 250, 240, 230 };
                 } });
    t.push_back({ "Checks", 16, [](int x, int y) {
                     return ((x / 8) + (y / 8)) % 2 ? TRgb { 30, 30, 30 } : TRgb { 235, 235, 235 };
                 } });
    t.push_back({ "Granite", 64, [](int x, int y) {
                     const double n = Turbulence(64, 67, x, y, 5, 16);
                     const double speck = Turbulence(64, 71, x, y, 1, 32);
                     TRgb c = Mix({ 70, 70, 74 }, { 190, 186, 180 }, n);
                     // Specks replace the blended colour outright wherever the separate fine noise
                     // exceeds 0.8.
                     return speck > 0.8 ? TRgb { 30, 28, 28 } : c;
                 } });
    t.push_back({ "Cork", 64, [](int x, int y) {
                     const double n = Turbulence(64, 79, x, y, 4, 16);
                     return Mix({ 140, 96, 52 }, { 214, 170, 112 }, n);
                 } });
    t.push_back({ "Denim", 32, [](int x, int y) {
                     const double twill = ((x + y) % 4 < 2) ? 1.0 : 0.0;
                     const double n = Turbulence(32, 83, x, y, 3, 8);
                     return Mix({ 36, 54, 96 }, { 92, 116, 160 }, 0.5 * twill + 0.5 * n);
                 } });
    t.push_back({ "Sand", 64, [](int x, int y) {
                     const double n = Turbulence(64, 89, x, y, 5, 8);
                     return Mix({ 206, 178, 120 }, { 240, 220, 170 }, n);
                 } });
    t.push_back({ "Waves", 32, [](int x, int y) {
                     // The inner sine shifts the phase by up to a quarter cycle, so crests move up
                     // or down by at most 4 pixels.
                     const double w
                         = std::sin(2 * Pi * (y / 16.0 + std::sin(2 * Pi * x / 32.0) / 4));
                     return Mix({ 20, 100, 170 }, { 170, 220, 245 }, w * 0.5 + 0.5);
                 } });
    t.push_back({ "Weave", 16, [](int x, int y) {
                     const bool across = ((x / 4) + (y / 4)) % 2 == 0;
                     // Sampling at pixel centres shades each 4-pixel strand evenly: about 0.38,
                     // 0.92, 0.92, 0.38.
                     const double shade = across ? std::sin(Pi * (y % 4 + 0.5) / 4)
                                                 : std::sin(Pi * (x % 4 + 0.5) / 4);
                     return Mix({ 120, 90, 40 }, { 225, 195, 130 }, shade);
                 } });
    t.push_back({ "Grid", 16, [](int x, int y) {
                     // Only the left and top edges are drawn; the neighbouring tiles supply the
                     // other two sides, keeping lines one pixel wide.
                     return x == 0 || y == 0 ? TRgb { 120, 160, 200 } : TRgb { 252, 252, 255 };
                 } });
    t.push_back({ "Clouds", 64, [](int x, int y) {
                     const double n = Turbulence(64, 97, x, y, 5, 4);
                     return Mix({ 90, 150, 230 }, { 255, 255, 255 }, (n - 0.3) * 1.8);
                 } });
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkbrush <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const TTexture& t : Textures()) {
        const std::string path = folder + "/" + t.Name + ".bmp";
        // The first failure ends the run with code 1, and bitmaps already written stay in the
        // folder.
        if (!WriteBmp(path, t.Size, t.Size, t.Pixel)) {
            std::fprintf(stderr, "mkbrush: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
