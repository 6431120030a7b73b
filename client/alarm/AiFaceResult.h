#pragma once

#include "OlvarClientRecords.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>

// One face analysis result, bounded when it is built and never changed afterwards, so the thread that
// posts it and the GUI that shows it can share it without a lock.
struct AiFaceResult
{
    static constexpr int kMaxFaces = 30;
    static constexpr int kMaxWidth = 4096;
    static constexpr int kMaxHeight = 2048;

    // Null when the sizes are out of bounds: a count outside 0 to 30, no face array for a count, or a
    // frame that is empty, missing or larger than 4096 by 2048 pixels.
    static std::shared_ptr<const AiFaceResult> make(int count, const Olvar_AIFaceInfo_CV_Face* faces,
                                                    const unsigned char* frame, int width, int height);

    int count = 0;
    QVector<Olvar_AIFaceInfo_CV_Face> faces;
    QByteArray frame;
    int width = 0;
    int height = 0;
};

namespace AiFaceText {
// The attribute icon name of a face: male, glasses, smiling, hat, each 1 when positive.
QString iconName(const Olvar_AIFaceInfo_CV_Attribute& attr);
// The face's rectangle within the frame, its width cut down to a multiple of 4; empty when none is left.
QRect cutRect(const Olvar_AIFaceInfo_CV_Rect& rect, int width, int height);
} // namespace AiFaceText
