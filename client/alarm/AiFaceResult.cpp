/*
 * Copies a face analysis into a bounded result that can be shared, and derives an attribute icon's
 * name and a cut-out rectangle for single faces.
 */
#include "alarm/AiFaceResult.h"

std::shared_ptr<const AiFaceResult> AiFaceResult::make(int count, const Olvar_AIFaceInfo_CV_Face* faces,
                                                       const unsigned char* frame, int width, int height)
{
    if (count < 0 || count > kMaxFaces || (count > 0 && faces == nullptr) || frame == nullptr || width <= 0 ||
        height <= 0 || width > kMaxWidth || height > kMaxHeight)
        return nullptr;
    auto result = std::make_shared<AiFaceResult>();
    result->count = count;
    result->faces = QVector<Olvar_AIFaceInfo_CV_Face>(faces, faces + count);
    // The frame is read as rows without padding at 3 bytes a pixel, so 640 by 480 needs a buffer
    // of 921600 bytes.
    result->frame = QByteArray(reinterpret_cast<const char*>(frame), qsizetype(width) * height * 3);
    result->width = width;
    result->height = height;
    return result;
}

namespace AiFaceText {

QString iconName(const Olvar_AIFaceInfo_CV_Attribute& attr)
{
    return QStringLiteral("%1%2%3%4.png")
        .arg(attr.male > 0 ? 1 : 0)
        .arg(attr.glasses > 0 ? 1 : 0)
        .arg(attr.smiling > 0 ? 1 : 0)
        .arg(attr.hat > 0 ? 1 : 0);
}

QRect cutRect(const Olvar_AIFaceInfo_CV_Rect& rect, int width, int height)
{
    // QRect's corners are inclusive, hence the - 1: left 10 and right 33 inside the frame give a
    // width of 23, cut to 20 below.
    const QRect inside = QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1))
                             .intersected(QRect(0, 0, width, height));
    if (inside.isEmpty())
        return QRect();
    return QRect(inside.topLeft(), QSize(inside.width() / 4 * 4, inside.height()));
}

} // namespace AiFaceText
