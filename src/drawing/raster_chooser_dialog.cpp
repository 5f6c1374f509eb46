/*
 * Lets the user pick a registered raster of a document, with a small preview, as the source of a
 * copy. RegisteredRasterChoices lists the candidates, load fills the combo box with them and shows
 * the first, and each entry carries its kind and copy number, from which the preview and the
 * result are made. ChooseRasterSource ties these together: load has to succeed before the dialog
 * runs, and a choice is set only when OK is pressed.
 */
#include "drawing/raster_chooser_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/document_state.h"
#include "drawing/raster_picture.h"
#include "platform/dialog_buttons.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

// The copy number sits beside the kind, which addItem stores under Qt::UserRole, so it needs a
// role of its own.
constexpr int kCopyRole = Qt::UserRole + 1;
const QSize kPreviewSize(320, 240);

}  // namespace

std::vector<RasterChoice> RegisteredRasterChoices(const DocumentState& source, const QStringList& kindCaptions) {
    std::vector<RasterChoice> choices;
    // The kind is also the index of its caption, so the loop ends at whichever runs out first.
    // Copies count from 1, and only later ones show their number: the second copy of "A" reads "A
    // (2)".
    for (int kind = 0; kind < kindCaptions.size() && DocumentState::isKind(kind); ++kind) {
        for (int copy = 1; copy <= source.copyCount(kind); ++copy) {
            const RasterRecord* raster = source.raster(kind, copy);
            if (!source.copyPresent(kind, copy) || !raster || !raster->registered) continue;
            QString text = kindCaptions[kind];
            if (copy > 1) text += QStringLiteral(" (%1)").arg(copy);
            choices.push_back({text, kind, copy});
        }
    }
    return choices;
}

frmImPic::frmImPic(const DocumentState& source, QStringList kindCaptions, Prompts& prompts,
                   std::function<QString(const QString&)> resolvePath, std::function<void()> openManual,
                   QWidget* parent)
    : QDialog(parent),
      m_source(source),
      m_captions(std::move(kindCaptions)),
      m_prompts(prompts),
      m_resolvePath(std::move(resolvePath)) {
    setObjectName(QStringLiteral("frmImPic"));
    setWindowTitle(QStringLiteral("Копирование растра"));
    setModal(true);
    auto* frame = new QGroupBox(QStringLiteral("Выберите раздел (экземпляр раздела)"), this);
    Cm1 = new QComboBox(frame);
    Cm1->setObjectName(QStringLiteral("Cm1"));
    (new QVBoxLayout(frame))->addWidget(Cm1);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so load
    // calls entryChosen itself.
    connect(Cm1, &QComboBox::activated, this, [this] { entryChosen(); });
    Pic1 = new QLabel(this);
    Pic1->setObjectName(QStringLiteral("Pic1"));
    Pic1->setFixedSize(kPreviewSize);
    Pic1->setAlignment(Qt::AlignCenter);
    Pic1->setFrameShape(QFrame::StyledPanel);

    const auto [ok, cancel, help] = makeDialogButtons(this, QStringLiteral("Комманда2"), std::move(openManual));
    connect(ok, &QPushButton::clicked, this, [this] {
        // Cleared first, so OK without a current entry ends as Rejected with nothing chosen.
        m_chosen.reset();
        if (Cm1->currentIndex() >= 0) {
            m_chosen = ChosenRaster{QString::number(Cm1->currentData().toInt()),
                                    std::max(1, Cm1->currentData(kCopyRole).toInt())};
        }
        done(m_chosen ? Accepted : Rejected);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_chosen.reset();
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(Pic1, 0, Qt::AlignCenter);
    layout->addLayout(buttons);
}

bool frmImPic::load() {
    m_chosen.reset();
    Cm1->clear();
    for (const RasterChoice& choice : RegisteredRasterChoices(m_source, m_captions)) {
        Cm1->addItem(choice.text, choice.kind);
        Cm1->setItemData(Cm1->count() - 1, choice.copy, kCopyRole);
    }
    if (Cm1->count() == 0) {
        m_prompts.warn(QStringLiteral("В данном межевом плане нет зарегистрированных растров, которые можно было бы "
                                      "скопировать в этот раздел."));
        return false;
    }
    Cm1->setCurrentIndex(0);
    entryChosen();
    return true;
}

void frmImPic::entryChosen() {
    if (Cm1->currentIndex() < 0) return;
    const RasterRecord* raster = m_source.raster(Cm1->currentData().toInt(), Cm1->currentData(kCopyRole).toInt());
    // A missing record and a blank path both end in the warning, and the earlier preview stays.
    const QString path = raster ? raster->filePath.trimmed() : QString();
    if (path.isEmpty()) {
        m_prompts.warn(QStringLiteral("В этом разделе не указано имя файла растра."));
        return;
    }
    // Only a regular file, decoded no larger than the preview needs; a
    // picture that cannot be read leaves the preview as it was.
    RasterPictureLimits limits;
    // A preview of 320 by 240 gives a budget of 76800 pixels.
    limits.decodedPixels = std::int64_t(kPreviewSize.width()) * kPreviewSize.height();
    // Without a resolver the stored path is used as it is, only trimmed.
    const RasterPicture picture = LoadRasterPicture(m_resolvePath ? m_resolvePath(path) : path, limits);
    if (!picture.ok() || picture.image.isNull()) return;
    // The picture is fitted inside the preview without distortion: 400 by 100 becomes 320 by 80.
    Pic1->setPixmap(QPixmap::fromImage(
        picture.image.scaled(kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool frmImPic::hasPreview() const { return !Pic1->pixmap().isNull(); }

std::optional<ChosenRaster> ChooseRasterSource(const DocumentState& source, const QStringList& kindCaptions,
                                               Prompts& prompts, std::function<QString(const QString&)> resolvePath,
                                               std::function<void()> openManual, QWidget* parent) {
    frmImPic dialog(source, kindCaptions, prompts, std::move(resolvePath), std::move(openManual), parent);
    // An empty list has already been reported by load, so no dialog opens.
    if (!dialog.load()) return std::nullopt;
    dialog.exec();
    return dialog.chosen();
}

}  // namespace veredan
