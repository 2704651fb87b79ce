#include "controls/Pictures.h"

#include <QImageReader>

namespace Pictures {

namespace {

const char *resourceOf(Name name)
{
    switch (name) {
    case Name::frameSilver: return ":/pictures/frame_silver.png";
    case Name::frameBlack: return ":/pictures/frame_black.png";
    case Name::frameRed: return ":/pictures/frame_red.png";
    case Name::frameGreen: return ":/pictures/frame_green.png";
    case Name::frameBlue: return ":/pictures/frame_blue.png";
    case Name::frameYellow: return ":/pictures/frame_yellow.png";
    case Name::lampLit: return ":/pictures/lamp_lit.png";
    case Name::lampUnlit: return ":/pictures/lamp_unlit.png";
    case Name::aboutPlate: return ":/pictures/about_silver.png";
    case Name::icon16: return ":/pictures/icon16.png";
    case Name::icon32: return ":/pictures/icon32.png";
    }
    return "";
}

} // namespace

Picture load(Name name)
{
    // All of them are PNG files: reading them as such spares loading every image plugin to
    // guess the format.
    QImageReader reader(QString::fromLatin1(resourceOf(name)), "png");
    reader.setAutoDetectImageFormat(false);
    return std::make_shared<const QPixmap>(QPixmap::fromImage(reader.read()));
}

} // namespace Pictures
