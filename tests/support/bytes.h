// Spelling out bytes of the documented encodings in tests, and file contents as bytes.
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Bytes of the value encoding, built up in order: x.b({0x01}).string("text").b({0x00}).
struct TBytes {
    std::vector<uint8_t> v;
    TBytes& b(std::initializer_list<int> xs)
    {
        for (int x : xs)
            v.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    // A short text: its length byte, then its bytes.
    TBytes& str(const std::string& s)
    {
        v.push_back(static_cast<uint8_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    TBytes& string(const std::string& s) { return b({ 0x06 }).str(s); }
    TBytes& ident(const std::string& s) { return b({ 0x07 }).str(s); }
    TBytes& tpf0() { return b({ 'T', 'P', 'F', '0' }); }
    TBytes& append(const TBytes& x)
    {
        v.insert(v.end(), x.v.begin(), x.v.end());
        return *this;
    }
};

// The layout list of the default stock (Avery 5160) as design files store it: its measures
// narrowed to 32 bits and widened again, as the main window's working copy holds them.
inline TBytes DefaultLayoutBytes()
{
    TBytes x;
    x.b({ 0x01 }).string("Avery 5160 Address");
    x.b({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F });
    x.b({ 0x05, 0, 0, 0, 0, 0, 0x9A, 0x99, 0xA9, 0x00, 0x40 });
    x.b({ 0x02, 0x03, 0x02, 0x0A });
    x.b({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F });
    x.b({ 0x05, 0, 0, 0, 0, 0, 0x12, 0x83, 0xC0, 0xFC, 0x3F });
    x.b({ 0x05, 0, 0, 0, 0, 0, 0xC3, 0xF5, 0xB0, 0x00, 0x40 });
    x.b({ 0x05, 0, 0, 0, 0, 0, 0xAE, 0x47, 0x81, 0xFF, 0x3F });
    x.b({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x02, 0x40 });
    x.b({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0xB0, 0x02, 0x40 });
    for (int g = 0; g < 2; ++g)
        x.b({ 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    x.string("LJ").string("LTR").string("RR").string("ADDRESS/SHIPPING LABELS").string("");
    x.b({ 0x00 });
    return x;
}

inline std::vector<uint8_t> ReadFileBytes(const QString& Path)
{
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path.toStdString();
    const QByteArray a = f.readAll();
    return std::vector<uint8_t>(a.begin(), a.end());
}

inline void WriteFileBytes(const QString& Path, const std::vector<uint8_t>& Data)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
    f.write(reinterpret_cast<const char*>(Data.data()), static_cast<qint64>(Data.size()));
}
