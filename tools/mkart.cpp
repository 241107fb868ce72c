// mkart: draws the preprinted art of the label stocks that carry it, as 16-colour BMP files.
//
// Usage: mkart OUTPUT_FOLDER
// Each bitmap has its stock's label size at 96 pixels per inch and shows what the stock has
// printed or cut on it before the user prints: non-printable areas (hatched), fold lines
// (dashed), perforations (dotted), the hub hole of disc labels and colour bars. White is the
// printable label; the designer shows every other pixel in light grey behind the design.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int Dpi = 96;
// Indexes into the 16-colour palette.
enum Colour : uint8_t { Black = 0, Red = 9, Blue = 12, Grey = 8, Silver = 7, White = 15 };

class Art {
public:
    Art(double WidthInches, double HeightInches)
        : W(static_cast<int>(std::lround(WidthInches * Dpi)))
        , H(static_cast<int>(std::lround(HeightInches * Dpi)))
        , Pixels(static_cast<size_t>(W) * H, White)
    {
    }
    static int Px(double Inches) { return static_cast<int>(std::lround(Inches * Dpi)); }

    void Set(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < W && y < H)
            Pixels[static_cast<size_t>(y) * W + x] = c;
    }
    void Fill(int l, int t, int r, int b, uint8_t c)
    {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                Set(x, y, c);
    }
    // A non-printable area: diagonal hatching inside a frame.
    void Hatch(int l, int t, int r, int b, uint8_t c = Grey)
    {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if ((x + y) % 6 == 0 || x == l || x == r - 1 || y == t || y == b - 1)
                    Set(x, y, c);
    }
    void Frame(int l, int t, int r, int b, uint8_t c)
    {
        for (int x = l; x < r; ++x) {
            Set(x, t, c);
            Set(x, b - 1, c);
        }
        for (int y = t; y < b; ++y) {
            Set(l, y, c);
            Set(r - 1, y, c);
        }
    }
    // Dash and gap lengths in pixels: fold lines 6/4, perforations 2/3.
    void HLine(int y, int l, int r, uint8_t c, int Dash = 0, int Gap = 0)
    {
        for (int x = l; x < r; ++x)
            if (Dash == 0 || (x - l) % (Dash + Gap) < Dash)
                Set(x, y, c);
    }
    void VLine(int x, int t, int b, uint8_t c, int Dash = 0, int Gap = 0)
    {
        for (int y = t; y < b; ++y)
            if (Dash == 0 || (y - t) % (Dash + Gap) < Dash)
                Set(x, y, c);
    }
    // Pixels whose centre lies within radius R of (cx, cy); Hatched draws the disc as a
    // non-printable area, otherwise only the one-pixel ring is drawn.
    void Disc(double cx, double cy, double R, uint8_t c, bool Hatched)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= R && (d > R - 1.0 || (Hatched && (x + y) % 6 == 0)))
                    Set(x, y, c);
            }
    }

    bool Save(const std::string& FileName) const
    {
        const int rowBytes = ((W + 1) / 2 + 3) / 4 * 4;
        const uint32_t dataOffset = 14 + 40 + 16 * 4;
        const uint32_t fileSize = dataOffset + static_cast<uint32_t>(rowBytes) * H;
        std::vector<uint8_t> b;
        auto u16 = [&b](uint32_t v) {
            b.push_back(v & 0xFF);
            b.push_back((v >> 8) & 0xFF);
        };
        auto u32 = [&](uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        b.push_back('B');
        b.push_back('M');
        u32(fileSize);
        u32(0);
        u32(dataOffset);
        u32(40);
        u32(static_cast<uint32_t>(W));
        u32(static_cast<uint32_t>(H));
        u16(1);
        u16(4);
        u32(0);
        u32(static_cast<uint32_t>(rowBytes) * H);
        u32(3780); // 96 dpi
        u32(3780);
        u32(16);
        u32(0);
        // The classic 16-colour palette, red, green, blue.
        static const uint8_t palette[16][3] = { { 0, 0, 0 }, { 128, 0, 0 }, { 0, 128, 0 },
            { 128, 128, 0 }, { 0, 0, 128 }, { 128, 0, 128 }, { 0, 128, 128 }, { 192, 192, 192 },
            { 128, 128, 128 }, { 255, 0, 0 }, { 0, 255, 0 }, { 255, 255, 0 }, { 0, 0, 255 },
            { 255, 0, 255 }, { 0, 255, 255 }, { 255, 255, 255 } };
        for (const auto& p : palette) {
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
            b.push_back(0);
        }
        for (int y = H - 1; y >= 0; --y) {
            std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
            for (int x = 0; x < W; ++x) {
                const uint8_t c = Pixels[static_cast<size_t>(y) * W + x];
                row[static_cast<size_t>(x / 2)] |= (x % 2 == 0) ? static_cast<uint8_t>(c << 4) : c;
            }
            b.insert(b.end(), row.begin(), row.end());
        }
        std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return static_cast<bool>(f);
    }

    const int W;
    const int H;

private:
    std::vector<uint8_t> Pixels;
};

// 3.5-inch diskette label: the upper part folds over the disk's top edge.
void Diskette35(Art& a)
{
    const int fold = Art::Px(0.6875);
    a.HLine(fold, 0, a.W, Black, 6, 4);
    // The shutter side keeps clear of the metal shutter.
    a.Hatch(0, 0, Art::Px(0.25), Art::Px(0.3));
    a.Hatch(a.W - Art::Px(0.25), 0, a.W, Art::Px(0.3));
}

// 5.25- and 8-inch diskette labels fold over the disk's edge near the top.
void DisketteFold(Art& a)
{
    a.HLine(Art::Px(0.375), 0, a.W, Black, 6, 4);
    a.Fill(0, 0, a.W, Art::Px(0.08), Blue);
}

void FileFolder(Art& a)
{
    // Colour bar at the top, a cut line where the label folds over the tab.
    a.Fill(0, 0, a.W, Art::Px(0.1), Red);
    a.HLine(a.H / 2, Art::Px(0.1), a.W - Art::Px(0.1), Black, 6, 4);
}

void FileFolderSideBar(Art& a)
{
    a.Fill(0, 0, Art::Px(0.2), a.H, Blue);
    a.HLine(a.H / 2, Art::Px(0.3), a.W - Art::Px(0.1), Black, 6, 4);
}

void Cassette(Art& a)
{
    // The window over the tape and its two hubs cannot be printed on.
    const int l = Art::Px(0.85), r = a.W - Art::Px(0.85);
    const int t = Art::Px(0.75), b = a.H - Art::Px(0.35);
    a.Hatch(l, t, r, b);
    const double cy = (t + b) / 2.0;
    a.Disc(l + Art::Px(0.35), cy, Art::Px(0.18), Black, false);
    a.Disc(r - Art::Px(0.35), cy, Art::Px(0.18), Black, false);
}

void TentCard(Art& a)
{
    a.HLine(a.H / 2, 0, a.W, Black, 6, 4);
    a.VLine(0, 0, a.H, Grey, 2, 3);
    a.VLine(a.W - 1, 0, a.H, Grey, 2, 3);
}

// Rotary (card file) cards: the two notches at the bottom edge are cut out.
void RotaryCard(Art& a)
{
    const int nw = Art::Px(0.5), nh = Art::Px(0.2);
    const int x1 = a.W / 2 - Art::Px(1.0), x2 = a.W / 2 + Art::Px(1.0);
    a.Hatch(x1 - nw / 2, a.H - nh, x1 + nw / 2, a.H);
    a.Hatch(x2 - nw / 2, a.H - nh, x2 + nw / 2, a.H);
    a.HLine(Art::Px(0.45), Art::Px(0.15), a.W - Art::Px(0.15), Red);
}

// Index cards: a red headline and blue rules.
void IndexCard(Art& a)
{
    a.HLine(Art::Px(0.6), 0, a.W, Red);
    for (double y = 0.85; y < a.H / static_cast<double>(Dpi) - 0.1; y += 0.25)
        a.HLine(Art::Px(y), 0, a.W, Blue);
}

// Name badge inserts: a coloured header band and the slot of the badge holder.
void NameBadge(Art& a)
{
    a.Fill(0, 0, a.W, Art::Px(0.45), Blue);
    a.Hatch(a.W / 2 - Art::Px(0.35), Art::Px(0.06), a.W / 2 + Art::Px(0.35), Art::Px(0.16), White);
    a.Frame(0, 0, a.W, a.H, Grey);
}

// Disc labels: the hub hole and the ring around it that the disc's hub covers.
void Disc(Art& a)
{
    const double c = a.W / 2.0;
    a.Disc(c, c, c, Black, false);
    a.Disc(c, c, Art::Px(1.625 / 2), Grey, true);
    a.Disc(c, c, Art::Px(0.6 / 2), Black, false);
}

void ContinuousAddress(Art& a)
{
    a.Frame(Art::Px(0.06), Art::Px(0.06), a.W - Art::Px(0.06), a.H - Art::Px(0.06), Silver);
    a.VLine(a.W - 1, 0, a.H, Grey, 2, 3);
}

void Postcard(Art& a)
{
    // Stamp square, the line between message and address, address lines.
    a.Frame(a.W - Art::Px(1.0), Art::Px(0.2), a.W - Art::Px(0.2), Art::Px(1.1), Black);
    a.VLine(a.W / 2, Art::Px(0.3), a.H - Art::Px(0.3), Grey);
    for (double y = 1.6; y < 3.2; y += 0.4)
        a.HLine(Art::Px(y), a.W / 2 + Art::Px(0.2), a.W - Art::Px(0.2), Grey);
    a.Frame(0, 0, a.W, a.H, Grey);
}

// Tab divider strips: a perforation between tabs and the fold along the middle.
void TabStrip(Art& a, int Tabs)
{
    for (int i = 1; i < Tabs; ++i)
        a.VLine(a.W * i / Tabs, 0, a.H, Grey, 2, 3);
    a.HLine(a.H / 2, 0, a.W, Black, 6, 4);
}

void IndexTab(Art& a) { a.HLine(a.H / 2, 0, a.W, Black, 6, 4); }

struct Entry {
    const char* Name;
    double Width, Height;
    std::function<void(Art&)> Draw;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: mkart OUTPUT_FOLDER\n";
        return 2;
    }
    const std::vector<Entry> entries = {
        { "AV12295", 8.5, 0.5, [](Art& a) { TabStrip(a, 5); } },
        { "AV12297", 8.5, 0.5, [](Art& a) { TabStrip(a, 8); } },
        { "AV2180", 3.4375, 0.6667, FileFolder },
        { "AV4160", 3.5, 0.9375, ContinuousAddress },
        { "AV4161", 4.0, 0.9375, ContinuousAddress },
        { "AV4168", 4.0, 2.1667, RotaryCard },
        { "AV4169", 5.5, 3.5, Postcard },
        { "AV4266", 4.0, 1.4375, DisketteFold },
        { "AV5097", 4.0, 1.5, DisketteFold },
        { "AV5196", 2.75, 2.75, Diskette35 },
        { "AV5198", 3.5, 1.6667, Cassette },
        { "AV5305", 8.5, 2.5, TentCard },
        { "AV5385", 4.0, 2.1667, RotaryCard },
        { "AV5386", 5.0, 3.0, IndexCard },
        { "AV5391", 3.5, 2.25, NameBadge },
        { "AV5766", 3.4375, 0.6667, FileFolder },
        { "AV5776", 3.4375, 0.6667, FileFolderSideBar },
        { "AV5824", 4.625, 4.625, Disc },
        { "AV5895", 3.375, 2.3333, NameBadge },
        { "AV5896", 2.75, 2.75, Diskette35 },
        { "AV8166", 3.4375, 0.6667, FileFolder },
        { "AVWSD5", 4.0, 1.5, DisketteFold },
        { "AVWSD8", 5.0, 1.5, DisketteFold },
        { "AVWSI13", 3.5, 0.5, IndexTab },
        { "AVWSI15", 2.0, 0.5, IndexTab },
    };
    const std::string folder = argv[1];
    for (const Entry& e : entries) {
        Art a(e.Width, e.Height);
        e.Draw(a);
        const std::string path = folder + "/" + e.Name + ".bmp";
        if (!a.Save(path)) {
            std::cerr << path << ": cannot write\n";
            return 1;
        }
    }
    return 0;
}
