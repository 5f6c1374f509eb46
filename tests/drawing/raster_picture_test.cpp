/*
 * Checks how picture files are loaded, reduced or refused, and how a raster record is reset and
 * its extent judged. RasterFiles writes inputs into a temporary folder, and the outcome of
 * LoadRasterPicture is read from its error number, image and pixel size. The pixel size stays that
 * of the source, while the decoded image may be smaller. The slot tests work on records alone and
 * touch no files.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "document/document_state.h"
#include "drawing/raster_picture.h"
#include "drawing/raster_slot.h"

namespace veredan {
namespace {

// Bitwise CRC-32 with the reflected polynomial, as PNG chunks use it. The mask is all ones when
// the low bit is set and zero otherwise, so the polynomial is applied without a branch.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(QByteArray& bytes, int at, quint32 value) {
    // The highest byte goes first: 100000 is written as 00 01 86 A0.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// A small PNG whose header claims another size: what a decompression bomb
// looks like before it is decoded.
QByteArray pngClaiming(quint32 width, quint32 height) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The header chunk follows the 8-byte signature: length at 8, type at 12, width at 16, height
    // at 20, checksum at 29.
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    // Must follow both size changes. The sum covers 4 type bytes and 13 data bytes; with a stale
    // one the file could be refused as damaged and not for its size.
    putBigEndian(bytes, 29, crc32(bytes.mid(12, 17)));
    return bytes;
}

struct RasterFiles {
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString png(const QString& name, QSize size, QColor color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
};

TEST(RasterPicture, ReadsAPictureAtItsOwnSize) {
    RasterFiles files;
    const RasterPicture picture = LoadRasterPicture(files.png("map.png", {40, 20}, Qt::green));
    ASSERT_TRUE(picture.ok()) << picture.errorText.toStdString();
    EXPECT_EQ(picture.pixelSize, QSize(40, 20));
    EXPECT_EQ(picture.image.size(), QSize(40, 20));
}

TEST(RasterPicture, LargePictureDecodedReducedKeepsItsPixelSize) {
    RasterFiles files;
    RasterPictureLimits limits;
    // The source has 40 x 20 = 800 pixels, four times the limit, so each side is halved: 20 x 10 =
    // 200.
    limits.decodedPixels = 200;
    const RasterPicture picture = LoadRasterPicture(files.png("map.png", {40, 20}, Qt::green), limits);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.pixelSize, QSize(40, 20));
    EXPECT_EQ(picture.image.size(), QSize(20, 10));
}

TEST(RasterPicture, RefusesWithoutHangingOrAllocating) {
    RasterFiles files;
    struct Case {
        QString path;
        int error;
    };
    const QString fifo = files.dir.filePath("pipe.png");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a loader
    // that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The signature and header chunk take 33 bytes, so the 40 bytes of cut.png still tell its 3000
    // x 3000 size but hold no complete pixel data.
    const Case cases[] = {
        {files.write("bomb.png", pngClaiming(100000, 100000)), kRasterTooLarge},
        {fifo, kRasterFileNotFound},
        {files.dir.path(), kRasterFileNotFound},
        {files.dir.filePath("missing.png"), kRasterFileNotFound},
        {QString(), kRasterFileNotFound},
        {files.write("text.png", "not a picture at all"), kRasterInvalidPicture},
        {files.write("cut.png", pngClaiming(3000, 3000).left(40)), kRasterInvalidPicture},
    };
    for (const Case& c : cases) {
        const RasterPicture picture = LoadRasterPicture(c.path);
        EXPECT_EQ(picture.errorNumber, c.error) << c.path.toStdString();
        EXPECT_FALSE(picture.errorText.isEmpty());
        EXPECT_TRUE(picture.image.isNull());
    }
}

TEST(RasterPicture, PdfFirstPageAt200Dpi) {
    RasterFiles files;
    const QString path = files.dir.filePath("map.pdf");
    {
        // The inner scope ends the painter and then the writer, which completes the PDF before it
        // is loaded.
        QPdfWriter writer(path);
        // 72 x 36 points are 1 x 0.5 inch, which gives 200 x 100 pixels at 200 dpi.
        writer.setPageSize(QPageSize(QSizeF(72, 36), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 100, 100), Qt::green);
    }
    const RasterPicture picture = LoadRasterPicture(path);
    ASSERT_TRUE(picture.ok()) << picture.errorText.toStdString();
    EXPECT_EQ(picture.pixelSize, QSize(200, 100));
    EXPECT_EQ(picture.image.size(), QSize(200, 100));
}

TEST(RasterSlot, ResetKeepsOnlyThePixelSize) {
    DocumentState state;
    RasterRecord& record = *state.raster(3, 7);
    // Values are filled by position, height before width. The reference leads into the state's
    // table, so it shows the reset made there.
    record = {800, 1000, 4900, 5700, 1900, 2900, {5000, 2000, 100, 100}, {5600, 2800, 700, 900}, "/maps/a.png", true};
    ResetRasterSlot(state, 3, 7);
    EXPECT_EQ(record.pictureHeight, 800);
    EXPECT_EQ(record.pictureWidth, 1000);
    EXPECT_FALSE(record.registered);
    EXPECT_TRUE(record.filePath.isEmpty());
    EXPECT_EQ(record.maxX, 0);
    EXPECT_EQ(record.point2.planX, 0);
    ResetRasterSlot(state, 21, 7);  // outside the table: nothing happens
    ResetRasterSlot(state, 3, 301);
}

TEST(RasterSlot, UsableExtent) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Case {
        double minX, maxX, minY, maxY;
        bool usable;
    };
    const Case cases[] = {
        {0, 1, 0, 1, true}, {1, 1, 0, 1, false}, {2, 1, 0, 1, false}, {0, 1, 5, 5, false},
        {nan, 1, 0, 1, false}, {0, inf, 0, 1, false}, {0, 1, -inf, 1, false},
    };
    // Usable means finite bounds with max strictly above min on both axes. Infinity needs a check
    // of its own, because 0 < inf would pass a plain comparison.
    for (const Case& c : cases) {
        RasterRecord record;
        record.minX = c.minX;
        record.maxX = c.maxX;
        record.minY = c.minY;
        record.maxY = c.maxY;
        EXPECT_EQ(HasUsableRasterExtent(record), c.usable) << c.minX << " " << c.maxX << " " << c.minY << " " << c.maxY;
    }
}

}  // namespace
}  // namespace veredan
