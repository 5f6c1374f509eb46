/*
 * Keeps one fixed list of key strings and hands it out by const reference.
 */
#include "shell/menu_commands.h"

namespace veredan {

const QStringList& toolbarMenuCommandKeys() {
    // A function-local static is built on the first call and shared by later ones, so references
    // handed out earlier stay valid until the program ends.
    static const QStringList keys = {
        QStringLiteral("Open"),       QStringLiteral("ImpToch"),    QStringLiteral("ImpXML"),
        QStringLiteral("ImpMI"),      QStringLiteral("ImpPicMI"),   QStringLiteral("InsPic"),
        QStringLiteral("VstPic"),     QStringLiteral("VstMP"),      QStringLiteral("Save"),
        QStringLiteral("SaveAs"),     QStringLiteral("keyExp"),     QStringLiteral("PrintOne"),
        QStringLiteral("Print"),      QStringLiteral("wStick"),     QStringLiteral("PrintOneEx"),
        QStringLiteral("PrintOneOO"), QStringLiteral("PrintOO"),    QStringLiteral("wStickOO"),
        QStringLiteral("keyOpenTmp"), QStringLiteral("keyPDF"),
    };
    return keys;
}

}  // namespace veredan
