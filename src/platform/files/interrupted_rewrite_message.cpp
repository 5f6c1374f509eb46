/*
 * Turns the result of a look for a rewrite cut short into the Russian text a user reads.
 * InterruptedRewriteMessage tells of the rewrite and of saves kept beside the file,
 * BackupRecordMessage of the backup a save left unfinished, and InterruptedRewriteNotice joins the
 * two and adds whether the file is kept from use. A text grows by whole sentences: follow-up
 * pieces bring their own leading space, and an empty string means there is nothing to tell. The
 * helpers quote paths, format times and pick word forms, so that plans and other files share the
 * same templates.
 */
#include <QDir>

#include "platform/files/interrupted_rewrite.h"
#include "platform/files/write_failure.h"

namespace veredan {

namespace {

using Told = InterruptedRewrite;

// The quotes mark where a name with spaces ends in the sentence; the separators are the platform's
// own.
QString quotedPath(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

// Each path is quoted before the join, so a comma inside a name does not look like the end of it.
QString quotedPaths(const QStringList& paths) {
    QStringList quoted;
    for (const QString& path : paths) quoted << quotedPath(path);
    return quoted.join(QStringLiteral(", "));
}

// Local time to the minute, as in KeptVersionLabel but with a colon for its hyphen: 18:40 UTC
// reads 21:40 at UTC+3.
QString whenText(const QDateTime& at) { return at.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

// The user's own saves never applied, whose new content was kept where the user sees it.
QString keptSavesText(const std::vector<InterruptedRewrite::KeptSave>& kept) {
    // With no kept saves the join below gives an empty string, which InterruptedRewriteMessage
    // tests to decide whether to append anything.
    QStringList texts;
    for (const InterruptedRewrite::KeptSave& save : kept) {
        // What was kept here is the version before the save, not the content being saved, so the
        // wording further down, that the save was not written, does not fit it. One arg call with
        // three values fills both places of %1, and a percent sign inside a file name is not taken
        // for a placeholder.
        if (save.previousVersion) {
            texts << QStringLiteral("Прежний вариант файла %1, который после вашего сохранения (%2) должен был стать "
                                    "его резервной копией, сохранен в файле %3: файла %1 под этим именем больше нет. "
                                    "Удалите его, когда он станет не нужен.")
                         .arg(quotedPath(save.fileName), whenText(save.at), quotedPath(save.keptIn));
            continue;
        }
        // Only cutShort allows the statement that the save stopped before it changed the file.
        // Without it the text names both possible causes, since the record does not tell them
        // apart.
        const QString why = save.cutShort ? QStringLiteral("оно было прервано, прежде чем изменило файл")
                                          : QStringLiteral("оно было прервано или файл к тому времени изменили");
        texts << QStringLiteral("Ваше сохранение файла %1 (%2) не было записано в него: %3. Сохранявшийся тогда "
                                "вариант лежит в файле %4; удалите его, когда он станет не нужен.")
                     .arg(quotedPath(save.fileName), whenText(save.at), why, quotedPath(save.keptIn));
    }
    return texts.join(QLatin1Char(' '));
}

// Decided by the ending of the name alone, in either case: "A.VRD" is a plan, "A.vrd.bak" is not.
// The content is not looked at.
bool isPlan(const QString& path) { return path.endsWith(QStringLiteral(".vrd"), Qt::CaseInsensitive); }

// "плана "<path>"" or "файла "<path>"": whose save a text tells of.
QString ofFileText(const QString& path) {
    // The genitive, for templates such as "Запись %1" and "Сохранение %1"; FileNamedText gives the
    // nominative that starts a sentence.
    return (isPlan(path) ? QStringLiteral("плана ") : QStringLiteral("файла ")) + quotedPath(path);
}

}  // namespace

QString FileNamedText(const QString& path) {
    return (isPlan(path) ? QStringLiteral("План ") : QStringLiteral("Файл ")) + quotedPath(path);
}

// The cases are tested from the most particular to the most general, and the order matters: a plan
// changed since the save comes first because its backup can no longer be restored from the record,
// then a torn backup, then a backup that was merely not made. Within a case, placed is tested
// before leftTo, and what remains is a failure with an error to explain.
QString BackupRecordMessage(const std::optional<BackupRecordFound>& found, const QString& path) {
    if (!found) return {};
    if (found->planChangedSince) {
        const QString torn = QStringLiteral("Резервная копия %1 осталась записанной не до конца при сохранении плана, "
                                            "а план с тех пор изменен, поэтому восстановить ее из той записи нельзя.")
                                 .arg(quotedPath(found->backup));
        // recordIn names the visible file here, since the version was placed; in the two endings
        // below it is the hidden file that still holds the version.
        if (found->placed)
            return torn + QStringLiteral(" Вариант плана, который она должна была хранить, сохранен в файле %1.")
                              .arg(quotedPath(found->recordIn));
        // Another user owns the version, so the text names who can bring it out instead of giving
        // an error.
        if (!found->leftTo.isEmpty())
            return torn + QStringLiteral(" Вариант плана, который она должна была хранить, лежит в скрытом файле %1 "
                                         "пользователя %2: его программа сохранит этот вариант под видимым именем, "
                                         "когда он откроет этот план.")
                              .arg(quotedPath(found->recordIn), found->leftTo);
        // The arg call binds to the new literal only, before it is added to torn. Applied to the
        // sum, it would also search the backup's path already inside torn for placeholders. The
        // failure reason stands as a sentence of its own between two others.
        return torn + QStringLiteral(" Сохранить под видимым именем вариант плана, который она должна была хранить, "
                                     "не удалось. %1 Он лежит в скрытом файле %2.")
                          .arg(writeFailureReason(found->error), quotedPath(found->recordIn));
    }
    // Must stay ahead of the next test, which checks torn alone and takes it that the restoring
    // failed.
    if (found->torn && found->placed)
        return QStringLiteral("Резервная копия %1 осталась записанной не до конца при сохранении плана. Она "
                              "восстановлена из файла %2.")
            .arg(quotedPath(found->backup), quotedPath(found->recordIn));
    // The wording is weaker than above ("could have been left" unfinished), and the hidden file is
    // named because it holds the earlier version of the plan.
    if (found->torn)
        return QStringLiteral("Резервная копия %1 могла остаться записанной не до конца при сохранении плана, а "
                              "восстановить ее не удалось. %2 Прежний вариант плана лежит в скрытом файле %3.")
            .arg(quotedPath(found->backup), writeFailureReason(found->error), quotedPath(found->recordIn));
    // A copy is left by a hand-over that failed as well as by a save cut short: which, it cannot tell.
    const QString cutShort =
        found->copy ? QStringLiteral("Прежний вариант %1, сохраненный при его записи, не был перенесен в резервную "
                                     "копию.")
                          .arg(ofFileText(path))
                    : QStringLiteral("Сохранение %1 было прервано после того, как новый вариант был записан, но прежде "
                                     "чем прежний стал резервной копией.")
                          .arg(ofFileText(path));
    // From here on the backup is not torn: cutShort says what happened, and one of three endings
    // says where the previous version is now: in the backup, in another user's hidden file, or in
    // a hidden file because moving it failed.
    if (found->placed)
        return cutShort + QStringLiteral(" Прежний вариант сохранен в резервной копии %1.").arg(quotedPath(found->backup));
    if (!found->leftTo.isEmpty())
        return cutShort + QStringLiteral(" Прежний вариант лежит в скрытом файле %1 пользователя %2: перенести его в "
                                         "резервную копию %3 может только он (это сделает его программа, когда он "
                                         "откроет этот файл) или владелец папки.")
                              .arg(quotedPath(found->recordIn), found->leftTo, quotedPath(found->backup));
    return cutShort + QStringLiteral(" Перенести его в резервную копию %1 не удалось. %2 Прежний вариант лежит в "
                                     "скрытом файле %3.")
                          .arg(quotedPath(found->backup), writeFailureReason(found->error), quotedPath(found->recordIn));
}

// Works in three stages: outcomes that need a text of their own return early, the remaining ones
// share the opening "Запись ... была прервана", and the branch for the alternative held in
// found.told adds its details. The kept saves close the message in each case.
QString InterruptedRewriteMessage(const InterruptedRewrite& found, const QString& path) {
    const QString kept = keptSavesText(found.keptSaves);
    // Without a rewrite there may still be kept saves to tell of, so this returns their text,
    // which is empty when there are none.
    if (found.outcome() == Told::Outcome::None) return kept;
    QString text;
    // Earlier rewrites of the same file are told first, each by a recursive call that brings its
    // own kept saves and earlier rewrites. The trailing space separates them from the sentences
    // that follow.
    for (const InterruptedRewrite& earlier : found.earlier)
        text += InterruptedRewriteMessage(earlier, path) + QLatin1Char(' ');
    // Russian declines the noun, so the forms are prepared once here: genitive ofFile, plain
    // theFile inside a sentence and capitalFile at its start.
    const bool plan = isPlan(path);
    const QString ofFile = ofFileText(path);
    const QString theFile = plan ? QStringLiteral("план") : QStringLiteral("файл");
    const QString capitalFile = plan ? QStringLiteral("План") : QStringLiteral("Файл");  // at a sentence's start
    // With no saver known, an empty one makes the lines below fall back to "другой пользователь"
    // and leave out computer and time. A full one reads "ivanov на компьютере pc1, 15.12.2026
    // 21:40".
    const RewriteSaver saver = found.saver() ? *found.saver() : RewriteSaver{};
    QString who = saver.user.isEmpty() ? QStringLiteral("другой пользователь") : saver.user;
    if (!saver.host.isEmpty()) who += QStringLiteral(" на компьютере ") + saver.host;
    if (saver.at.isValid()) who += QStringLiteral(", ") + whenText(saver.at);
    // A copy of a file whose save is not finished may hold parts of both versions.
    const QString noCopyUntilFinished =
        QStringLiteral("Пока запись не завершена, не копируйте %1: копия может содержать части обоих вариантов.")
            .arg(plan ? QStringLiteral("файл плана") : QStringLiteral("этот файл"));
    // Each return after this point goes through withKept; a new early return that skipped it would
    // drop the news of the user's kept saves. The space is added only when there is something to
    // append.
    const auto withKept = [&](const QString& told) { return kept.isEmpty() ? told : told + QLatin1Char(' ') + kept; };
    if (found.outcome() == Told::Outcome::UnderWay)
        return withKept(text + QStringLiteral("Запись %1 еще идет (%2). Откройте его, когда запись закончится.")
                                   .arg(ofFile, who));
    if (found.outcome() == Told::Outcome::FinishingElsewhere)
        return withKept(text + QStringLiteral("Прерванную запись %1 (%2) сейчас завершает другое окно программы. "
                                              "Откройте его, когда оно закончит.")
                                   .arg(ofFile, who));
    // One sentence in two parts: the opening chosen here ends just before the verb, and the ending
    // chosen below supplies it. Both must keep to that split when reworded.
    if (const auto* locked = std::get_if<Told::Locked>(&found.told)) {
        // The save cut short that a record of the file names, or that reads were waited out for, held the look up.
        if (!locked->user.isEmpty() || locked->heldByReaders)
            text += QStringLiteral("Прерванную запись %1%2 нужно завершить, прежде чем его открыть, а %3 ")
                        .arg(ofFile, locked->user.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who), theFile);
        else
            text += FileNamedText(path) + QLatin1Char(' ');
        // Rounded up to whole seconds: 2000 ms gives 2999 / 1000 = 2, 2001 ms gives 3, and a wait
        // of 1 ms is told as 1 and not 0. The parentheses make arg apply to whichever ending was
        // chosen.
        text += (locked->heldByReaders ? QStringLiteral("сейчас читает другое окно программы или другая программа: за %1 с "
                                                        "чтение не закончилось.")
                                       : QStringLiteral("сохраняет другое окно программы или держит занятым другая "
                                                        "программа: за %1 с он не освободился."))
                    .arg((locked->waitedMilliseconds + 999) / 1000);
        return withKept(text + QStringLiteral(" Попробуйте еще раз немного позже."));
    }
    // The user comes from the outcome itself, not from who, because the sentence names that user
    // twice: as the one whose save was cut short and as the one who can finish it.
    if (const auto* unreadable = std::get_if<Told::Unreadable>(&found.told))
        return withKept(text + QStringLiteral("Запись %1 пользователем %2 была прервана, а ее файлы (%3 и файлы с тем "
                                              "же началом имени) закрыты для вас: проверить, цел ли %4, и завершить "
                                              "запись может только %2 (это сделает его программа, когда он откроет "
                                              "этот файл) или администратор. %5 не открыт и не изменен. %6")
                                   .arg(ofFile, unreadable->user, quotedPath(unreadable->recordIn), theFile, capitalFile,
                                        noCopyUntilFinished));
    // A phrase without a capital or full stop, set into the middle of sentences in several
    // branches below.
    const QString savedVersion = QStringLiteral("сохранявшийся тогда вариант");
    // Returns before the shared opening, because its own sentence already mentions the interrupted
    // save and who made it.
    if (const auto* torn = std::get_if<Told::LeftTorn>(&found.told)) {
        text += QStringLiteral("%1, похоже, остался недописанным после прерванной записи (%2), но у этого "
                               "пользователя теперь нет прав на запись %3, поэтому он оставлен как есть и может "
                               "содержать части двух вариантов.")
                    .arg(FileNamedText(path), who, plan ? QStringLiteral("плана") : QStringLiteral("файла"));
        // Told only where a whole copy of the new content exists; otherwise the user learns just
        // that the file may be mixed.
        if (!torn->newContentIn.isEmpty())
            text += QStringLiteral(" Целиком %1 лежит в файле %2.").arg(savedVersion, quotedPath(torn->newContentIn));
        return withKept(text);
    }
    // The shared opening for all outcomes not returned above. One that matches none of the
    // branches below is told by this sentence alone.
    text += QStringLiteral("Запись %1 была прервана (%2).").arg(ofFile, who);
    // Kept before the file was written, whether the write then succeeded or failed.
    const auto keptAsFound = [&](const QString& keptIn) {
        // Gives an empty string when nothing was kept, so callers append the result without
        // testing it; otherwise the sentence starts with its own space.
        return keptIn.isEmpty() ? QString()
                                : QStringLiteral(" %1 перед этим содержал части обоих вариантов, каких запись не "
                                                 "оставляет; он сохранен как был в файле %2.")
                                      .arg(capitalFile, quotedPath(keptIn));
    };
    if (const auto* finished = std::get_if<Told::FinishedNew>(&found.told)) {
        text += QStringLiteral(" Запись завершена: %1 содержит %2.").arg(theFile, savedVersion);
        text += keptAsFound(finished->keptAsFoundIn);
        // An empty filesLeftTo means no temporaries are left to another user, and the two fields
        // read inside have no say then.
        if (!finished->filesLeftTo.isEmpty()) {
            text += QStringLiteral(" Временные файлы той записи принадлежат пользователю %1: удалить их может только "
                                   "он (это сделает его программа, когда он в следующий раз откроет файл из этой "
                                   "папки) или владелец папки.")
                        .arg(finished->filesLeftTo);
            // The claim that the files take no disk space is made only when they were emptied. A
            // previous version still waiting to become the backup is named as the exception, so
            // that nobody takes that file for an empty one.
            if (finished->leftFilesEmptied)
                text += finished->versionWaitsIn.isEmpty()
                            ? QStringLiteral(" Они очищены и места на диске не занимают.")
                            : QStringLiteral(" Они очищены, кроме файла %1: в нем прежний вариант, который ждет "
                                             "переноса в резервную копию.").arg(quotedPath(finished->versionWaitsIn));
        }
    } else if (const auto* changed = std::get_if<Told::ChangedSince>(&found.told)) {
        text += QStringLiteral(" С тех пор %1 изменен и оставлен как есть; та запись к нему больше не применяется.")
                    .arg(theFile);
        // newContentIn is used by both branches, so newContentKept has to be tested first: it
        // tells a visible file from a hidden one that another user's program has yet to bring out.
        // With neither, no place is named.
        if (changed->newContentKept)
            text += QStringLiteral(" Вариант, который тогда сохранялся, сохранен в файле %1.")
                        .arg(quotedPath(changed->newContentIn));
        else if (!changed->newContentIn.isEmpty())
            text += QStringLiteral(" Вариант, который тогда сохранялся, пока лежит в скрытом файле %1; программа "
                                   "пользователя %2 сохранит его под видимым именем, когда он в следующий раз откроет "
                                   "файл из этой папки.")
                        .arg(quotedPath(changed->newContentIn), changed->user);
    } else if (const auto* conflicting = std::get_if<Told::Conflicting>(&found.told)) {
        text += QStringLiteral(" %1 подходит сразу к нескольким прерванным записям, и какую из них завершать, сказать "
                               "нельзя: %2 оставлен как есть и может содержать части разных вариантов.")
                    .arg(capitalFile, theFile);
        // The new versions and the old ones are listed independently; either list may be empty,
        // and its sentence is then left out.
        if (!conflicting->versionsIn.isEmpty())
            text += QStringLiteral(" Сохранявшиеся тогда варианты лежат в файлах: %1.")
                        .arg(quotedPaths(conflicting->versionsIn));
        if (!conflicting->oldVersionsIn.isEmpty())
            text += QStringLiteral(" Варианты, какими %1 был до тех записей, сохранены в файлах: %2.")
                        .arg(theFile, quotedPaths(conflicting->oldVersionsIn));
    } else if (found.readOnlyFromCopy()) {
        // Two reasons lead to reading from the copy: a write that failed, with an error to
        // explain, or, when failed is null, no right to write the file. The rest of the text is
        // the same for both.
        const auto* failed = std::get_if<Told::WriteFailed>(&found.told);
        text += QLatin1Char(' ') +
                (failed ? QStringLiteral("Завершить запись не удалось. ") + writeFailureReason(failed->error)
                        : QStringLiteral("Завершить запись нельзя: у вас нет прав на запись этого файла.")) +
                QStringLiteral(" Открыт только для чтения ") + savedVersion +
                QStringLiteral(". Запись завершится, когда файл откроет пользователь, которому разрешено его изменять. ") +
                noCopyUntilFinished;
        // Guarded because failed is null when the user merely lacks the right to write.
        if (failed) text += keptAsFound(failed->keptAsFoundIn);
    } else if (const auto* damaged = std::get_if<Told::Damaged>(&found.told)) {
        // The causes are ranked: a second hard link is told before anything about wholeness, then
        // a whole new version with a damaged old copy, then a whole old copy alone, then neither.
        // Each of the four texts ends with a comma, and the sentence after them completes it.
        const bool newWhole = !damaged->newContentIn.isEmpty();
        const bool linked = !damaged->linkedContentsIn.isEmpty();
        if (linked) {
            // Chooses between singular and plural wording; the list is not empty here, so anything
            // but one means several.
            const bool one = damaged->linkedContentsIn.size() == 1;
            text += (one ? QStringLiteral(" У файла %1 той записи есть второе имя (жесткая ссылка) в другом месте: "
                                          "через него файл могли изменить, поэтому программа ему не доверяет,")
                         : QStringLiteral(" У файлов %1 той записи есть вторые имена (жесткие ссылки) в другом "
                                          "месте: через них файлы могли изменить, поэтому программа им не доверяет,"))
                        .arg(quotedPaths(damaged->linkedContentsIn));
        } else if (newWhole)
            text += QStringLiteral(" Сохранявшийся тогда вариант цел и лежит в файле %1, но копия прежнего варианта "
                                   "повреждена,")
                        .arg(quotedPath(damaged->newContentIn));
        else if (damaged->oldWhole)
            text += QStringLiteral(" Сохранявшийся тогда вариант не сохранился целиком,");
        else
            text += QStringLiteral(" Ни сохранявшийся тогда вариант, ни копия прежнего не сохранились целиком,");
        // Finishes the sentence begun by whichever cause was chosen above, hence the lower-case
        // start.
        text += QStringLiteral(" и проверить, цел ли %1, нельзя: %1 оставлен как есть и не открыт.").arg(theFile);
        // Only the linked case has a cure that lets the program finish the save by itself:
        // removing the second name.
        if (linked)
            text += QStringLiteral(" Когда второе имя будет удалено, программа завершит запись при следующем открытии "
                                   "%1.")
                        .arg(plan ? QStringLiteral("плана") : QStringLiteral("файла"));
        // A plan may still be open in the program, so saving it under another name is offered as a
        // way out; for other files only restoring is. The backup is suggested only when its path
        // is known.
        if (plan)
            text += damaged->backup.isEmpty()
                        ? QStringLiteral(" Сохраните открытый план под другим именем или восстановите файл из своей "
                                         "копии.")
                        : QStringLiteral(" Откройте его резервную копию %1 или сохраните открытый план под другим "
                                         "именем.")
                              .arg(quotedPath(damaged->backup));
        else
            text += damaged->backup.isEmpty()
                        ? QStringLiteral(" Восстановите файл из своей копии.")
                        : QStringLiteral(" Восстановите его из резервной копии %1.").arg(quotedPath(damaged->backup));
        // Told for each damaged rewrite, since its record stays in the folder until the file is
        // restored or someone entitled to do so deletes it.
        text += QStringLiteral(" Та запись описана в скрытом файле %1 пользователя %2: когда файл будет "
                               "восстановлен, программа сама уберет ее, а удалить ее раньше может этот "
                               "пользователь или владелец папки.")
                    .arg(quotedPath(damaged->recordIn), damaged->user);
    }
    return withKept(text);
}

// The variant for a look that also covered the backup record. The rewrite comes first and the
// backup after it, as two independent texts.
FileNotice InterruptedRewriteNotice(const LookBeside& found, const QString& path) {
    QStringList texts{InterruptedRewriteMessage(found.rewrite, path), BackupRecordMessage(found.backup, path)};
    // QString() compares equal to an empty string, so this drops whichever text has nothing to
    // tell; otherwise the join would leave a stray space, and a notice with no news would be " "
    // instead of empty.
    texts.removeAll(QString());
    // The rewrite alone decides whether the file is kept from use; trouble with the backup is told
    // but does not block the file.
    return {texts.join(QLatin1Char(' ')), found.rewrite.keepsFileFromUse()};
}

}  // namespace veredan
