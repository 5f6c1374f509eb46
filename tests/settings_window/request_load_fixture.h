/*
 * Opens a real SettingsWindow on a fake owner, with the request text, template and dictionary
 * given by the test and the real value storage doing the loading. A test puts the owner's data in
 * place first and then calls openOnField, or open with an opening of its own. The fixture must
 * outlive the window it returns, because the window's services point at its storage.
 */
#pragma once

#include <QWidget>

#include <memory>

#include "platform/password_cipher.h"
#include "settings_document_fixture.h"
#include "settings_window/settings_value_storage.h"
#include "settings_window/settings_window.h"
#include "settings_window_fixture.h"

namespace veredan::testing {

// One classifier of document kinds: code "01" is "Договор".
inline const QString kDocumentKinds = templateRecord({"dKind", "01", "Договор", ""}, 4);

// A field record of a request template: key, control kind, column 7 and classifier.
inline QString requestField(const QString& kind, const QString& key, const QString& control,
                            const QString& browseMode = {}, const QString& classifier = {}) {
    // Eight values are given and the list is padded to twelve, so that the classifier lands at
    // index 12, where the field record expects it.
    QStringList r = {kind, key, key, "", control, "1", "", browseMode};
    while (r.size() < 12) r << QString();
    r << classifier;
    return fieldRecord(r);
}

// The text a field of copy 1 shows.
inline QString shownText(const SettingsWindow& w, const QString& key) {
    return w.pages().fieldText(w.elementOfKey(key)).value_or(QStringLiteral("<none>"));
}

// A document-mode window over a fake owner, loaded by the real value storage.
struct RequestWindowFixture {
    SettingsWindowFixture fx;
    AesPasswordCipher cipher{QStringLiteral("phrase for tests")};
    // Built from fx and cipher, so both have to be declared before it.
    SettingsValueStorage storage{fx.settings, fx.prompts, cipher, fx.home.path(), nullptr};
    FakeOwner owner;
    QWidget ownerWindow;
    RequestWindowFixture() { attachOwnerWindow(ownerWindow, owner); }
    // Runs before the members go, while the owner and its window still exist.
    ~RequestWindowFixture() { detachOwnerWindow(ownerWindow); }

    // The owner's field 2 (element 2) holds the request text.
    std::unique_ptr<SettingsWindow> openOnField(const QString& kind, const QString& fields, const QString& requestText,
                                                const QString& columns = QString(),
                                                const QString& dictionary = kDocumentKinds) {
        // Set before opening, since the window reads the owner's text while it loads. The index
        // has to match qMain below; rowMain -1 says that the text is a field's and not a table
        // row's.
        owner.fieldTexts[2] = requestText;
        SettingsWindowOpening opening = requestOpening(kind);
        opening.isOwner = owner.caption();
        opening.rowMain = -1;
        opening.kMain = 0;
        opening.qMain = 2;
        return open(opening, kind, fields, columns, dictionary);
    }

    std::unique_ptr<SettingsWindow> open(const SettingsWindowOpening& opening, const QString& kind,
                                         const QString& fields, const QString& columns = QString(),
                                         const QString& dictionary = kDocumentKinds) {
        SettingsTemplateTexts texts;
        texts.sectionKinds = templateRecord({kind, "Сведения", "Сведения", "1", "0", "0", "0"}, 7);
        texts.fields = fields;
        texts.gridColumns = columns;
        texts.dictionary = dictionary;
        SettingsWindowServices s = fx.services(texts);
        // Puts the real storage in place of whatever the shared fixture supplied; without it
        // nothing would be parsed.
        s.storage = &storage;
        auto window = std::make_unique<SettingsWindow>(opening, s);
        window->resize(900, 1400);
        window->show();
        return window;
    }
};

}  // namespace veredan::testing
