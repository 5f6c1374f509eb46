/*
 * Runs the coordinate import command from start to finish with scripted answers in place of the
 * user, then checks the status text, the messages, the table rows and the stored settings. A test
 * queues its answers before run(): first the chosen file and its filter, then the options, then
 * whatever questions or column choice the file leads to. The refusal tests compare the table
 * before and after, since a refused import must leave it untouched. The last tests call the reader
 * dispatch and the text import form directly, without the command.
 */
#include <gtest/gtest.h>

#include "coordinate_import_fakes.h"
#include "import/coordinates/coordinate_reader_dispatch.h"
#include "support/temp_home.h"
#include "import/coordinates/import_status.h"

#include <QDir>

namespace veredan::testing {
namespace {

// Finds a field by its properties, so that the tests do not depend on the order of fields in the
// definition. Returns -1 when none matches.
int firstField(const DocumentDefinition& definition, const std::function<bool(int)>& wanted) {
    for (int i = 0; i < definition.fieldCount(); ++i) {
        if (wanted(i)) return i;
    }
    return -1;
}


// Scripts the OK of a message box. g++ 12 wrongly warns that the QString of
// the variant reply may be used uninitialised where this is inlined.
TEST(CoordinateImportCommand, EveryRefusalLeavesThePlanAsItWas) {
    // The cases follow the command's own order: section, focus, file, options, reader, result.
    // Each one lets the earlier steps succeed and stops at the next, so its arrange function
    // scripts the answers up to that step and no further.
    struct Case {
        const char* what;
        std::function<void(CoordinateImportRun&)> arrange;
        QString status;   // the last status text
        QString message;  // the last message, "" for none
    };
    // Readable content, so the cases that use it are refused for their own reason and not for what
    // the file holds.
    const QByteArray csv = "1;1\r\n2;2\r\n";
    const std::vector<Case> cases = {
        {"section copy not present", [](CoordinateImportRun& r) { r.host.present = false; }, QString(),
         QStringLiteral("Этот раздел не был добавлен. Сначала добавьте раздел кнопкой \"Добавить раздел\" в панели "
                        "инструментов, после чего повторите операцию.")},
        {"focus on no field control", [](CoordinateImportRun& r) { r.host.focused.reset(); }, kImportNotDone,
         QStringLiteral("Сначала выберите таблицу для импорта координат.")},
        {"focus on a text field",
         [](CoordinateImportRun& r) {
             const DocumentDefinition& d = r.host.definition();
             // Fields with an empty key are passed over; the case needs a real field that is not a
             // table.
             r.host.focused = firstField(d, [&](int i) {
                 return !d.sFieldKeys[i].isEmpty() && d.sFieldControlKinds[i] != QStringLiteral("Таблица");
             });
         },
         kImportNotDone,
         QStringLiteral("Импорт можно выполнить только в таблицу, в текстовые и иные поля импорт не производится. "
                        "Установите курсор в нужную таблицу.")},
        {"focus on another table",
         [](CoordinateImportRun& r) {
             const DocumentDefinition& d = r.host.definition();
             // The focus is on a table this time, but not on the points table, so the refusal
             // concerns its columns and not the kind of field.
             r.host.focused = firstField(d, [&](int i) {
                 return d.sFieldControlKinds[i] == QStringLiteral("Таблица") && d.sFieldKeys[i] != QStringLiteral("ЧТочки");
             });
         },
         kImportNotDone,
         QStringLiteral("В выбранную Вами таблицу невозможно импортировать координаты точек, т.к. в ней нет "
                        "соответствующих граф. Установите курсор в таблицу, где имеются графы: \"Обозначение "
                        "характерных точек\", \"X\", \"Y\".")},
        {"no file chosen", [](CoordinateImportRun& r) { r.prompts.then(ScriptedPrompts::Cancelled{}); }, kImportNotDone,
         QString()},
        {"file missing",
         [](CoordinateImportRun& r) { r.prompts.thenFiles({r.folder.filePath(QStringLiteral("нет.csv"))}, 5); },
         kImportNotDone, QStringLiteral("Файл не был найден.")},
        {"options cancelled",
         [&](CoordinateImportRun& r) {
             r.prompts.thenFiles({r.file(QStringLiteral("a.csv"), csv)}, 5);
             r.dialogs.options.thenCancel();
         },
         kImportNotDone, QString()},
        {"format without a reader",
         [&](CoordinateImportRun& r) {
             // The extension dat has no reader under filter 11. This comes to light only after the
             // options are confirmed, which is why they are scripted here.
             r.prompts.thenFiles({r.file(QStringLiteral("a.dat"), csv)}, 11);
             r.dialogs.options.thenConfirm();
         },
         QStringLiteral("Импорт не был выполнен."), QStringLiteral("Импорт из файла такого формата не предусмотрен.")},
        {"text layout cancelled",
         [&](CoordinateImportRun& r) {
             r.prompts.thenFiles({r.file(QStringLiteral("a.txt"), "1 1\r\n")}, 4);
             r.dialogs.options.thenConfirm();
             // An empty optional as the reply stands for cancelling the column dialog.
             r.dialogs.textReplies.push_back(std::nullopt);
         },
         kImportNotDone, QString()},
        {"CSV without a delimiter",
         [&](CoordinateImportRun& r) {
             // The line has a space but no delimiter the CSV reader accepts, so this is refused as
             // a whole and not as a bad line.
             r.prompts.thenFiles({r.file(QStringLiteral("a.csv"), "1 1\r\n")}, 5);
             r.dialogs.options.thenConfirm();
         },
         kImportNotDone, CsvNoDelimiterMessage()},
        {"empty file",
         [&](CoordinateImportRun& r) {
             // An empty file is not an error of the reader. It yields no points, and the command
             // says so in the status line without a message box.
             r.prompts.thenFiles({r.file(QStringLiteral("a.tob"), QByteArray())}, 8);
             r.dialogs.options.thenConfirm();
         },
         QStringLiteral("Нет ни одной точки для импорта."), QString()},
        {"more points than a table holds",
         [&](CoordinateImportRun& r) {
             QByteArray many;
             many.reserve(7 * (kMaxImportedPoints + 1));
             // The loop includes its upper bound and so writes one line more than the limit
             // allows.
             for (qsizetype i = 0; i <= kMaxImportedPoints; ++i) many.append("1;2\r\n");
             r.prompts.thenFiles({r.file(QStringLiteral("много.csv"), many)}, 5);
             r.dialogs.options.thenConfirm();
         },
         kImportNotDone, QString()},
    };
    // Every case gets a fresh run, so neither settings nor table rows carry over from one to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinateImportRun run;
        c.arrange(run);
        // This case does show a message, but its text is not spelled out in the table of cases,
        // where an empty message means none. It is therefore answered and checked apart, by the
        // file name it must contain.
        const bool tooMany = std::string(c.what) == "more points than a table holds";
        // An OK is scripted only where a message is expected, so that it cannot be left over in
        // the cases without one.
        if (!c.message.isEmpty() || tooMany) answerOk(run.prompts);
        const QStringList before = run.rows();
        run.run();
        EXPECT_EQ(run.status.last(), c.status);
        if (tooMany) {
            ASSERT_EQ(run.prompts.messages().size(), 1u);
            EXPECT_TRUE(run.prompts.messages().back().text.contains(QStringLiteral("много.csv")));
        } else if (c.message.isEmpty()) {
            EXPECT_TRUE(run.prompts.messages().empty());
        } else {
            ASSERT_FALSE(run.prompts.messages().empty());
            EXPECT_EQ(run.prompts.messages().back().text, c.message);
            EXPECT_EQ(run.prompts.messages().back().icon, MessageIcon::Exclamation);
        }
        // Together with the count of modified marks this checks the promise of the test's name: no
        // row changed and the plan not marked as changed.
        EXPECT_EQ(run.rows(), before);
        EXPECT_EQ(run.host.modifiedMarks, 0);
        EXPECT_TRUE(run.prompts.allAnswered());
    }
}

TEST(CoordinateImportCommand, ACsvWithDecimalCommasIsWrittenNumberedWithStyles) {
    CoordinateImportRun run;
    // The filter stored by an earlier import should be the one the file dialog opens with, which
    // is checked on the file request below.
    run.settings.setValue(QStringLiteral("User"), QStringLiteral("iImpExt"), QStringLiteral("5"));
    // Two closed contours: the count includes the closing points.
    const QString path = run.file(QStringLiteral("Участок.CSV"),
                                  "10,5;20\r\n10,5;30\r\n0;30\r\n10,5;20\r\n50;50\r\n50;60\r\n40;60\r\n50;50\r\n");
    run.prompts.thenFiles({path}, 5);
    // With turning and blank rows off, the rows come out in file order and can be compared line by
    // line.
    run.dialogs.options.thenConfirm([](PointInsertionForm& form) {
        form.startNorthWest = false;
        form.clockwise = false;
        form.blankRowAfterContour = false;
    });
    NewPointStyles styles;
    styles.sNewPointColor = QStringLiteral("красный");
    run.dialogs.chosenStyles = styles;
    run.run();

    EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 8"));
    EXPECT_EQ(run.prompts.fileRequests().front().filterIndex, 5);
    EXPECT_EQ(run.prompts.fileRequests().front().title, QStringLiteral("Импорт"));
    EXPECT_EQ(run.importFolder, run.folder.path());
    // Six designations cover eight rows, because a closing row takes the designation of its
    // contour's first point. The numbering runs on into the second contour, which starts at н4.
    // Decimal commas of the file are written as points.
    EXPECT_EQ(run.rows(), (QStringList{"н1|10.5|20", "н2|10.5|30", "н3|0|30", "н1|10.5|20", "н4|50|50", "н5|50|60",
                                       "н6|40|60", "н4|50|50"}));
    EXPECT_EQ(run.host.table->textMatrix(1, point_table::kPointColor), QStringLiteral("красный"));
    // Column 0 holds the row's own number, which counts closing rows too.
    EXPECT_EQ(run.host.table->textMatrix(8, 0), QStringLiteral("8"));
    // The whole import marks the plan as changed once, not once for each row.
    EXPECT_EQ(run.host.modifiedMarks, 1);
    EXPECT_EQ(run.dialogs.shown, (QStringList{"options", "styles"}));
    EXPECT_TRUE(run.prompts.messages().empty());
}

QByteArray coordinateFixture(const char* name) {
    return readBytes(QStringLiteral(VEREDAN_FIXTURES_DIR "/coordinate_files/") + QString::fromUtf8(name));
}

// Options that keep the points as read: no turning, no blank rows.
void keepPointsAsRead(CoordinateImportRun& run) {
    // Shared by the tests that compare the table with the file line by line; with the default
    // options a ring may be turned and a blank row added.
    run.dialogs.options.thenConfirm([](PointInsertionForm& form) {
        form.startNorthWest = false;
        form.clockwise = false;
        form.blankRowAfterContour = false;
    });
}

TEST(CoordinateImportCommand, ACsvFileThatIsNotXAndYIsRefusedNamingItsLineWithTheColumnChoiceOffered) {
    // Each expected text quotes the offending line as it stands in the file, so the line's own
    // quotes meet those of the message and appear doubled. The marker %1 is filled with the path.
    const struct {
        const char* fixture;
        const char* line;
    } files[] = {
        {"calc_numbered_points.csv", "Строка 1 файла %1 не состоит из двух чисел X и Y: \"\"№\";\"X\";\"Y\"\"."},
        {"calc_named_points.csv", "Строка 1 файла %1 не состоит из двух чисел X и Y: \"\"н1\";412345,67;2212345,12\"."},
        {"calc_points_with_header.csv", "Строка 1 файла %1 не состоит из двух чисел X и Y: \"\"X\";\"Y\"\"."},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.fixture);
        CoordinateImportRun run;
        const QString path = run.file(QString::fromUtf8(file.fixture), coordinateFixture(file.fixture));
        run.prompts.thenFiles({path}, 5);
        keepPointsAsRead(run);
        // Answers the question whether to read the file as text instead. With No the import ends
        // there, and the column dialog must not appear in the list of dialogs shown.
        run.prompts.then(Answer::No);
        const QStringList before = run.rows();
        run.run();
        EXPECT_EQ(run.status.last(), kImportNotDone);
        ASSERT_EQ(run.prompts.messages().size(), 1u);
        const MessageRequest& asked = run.prompts.messages()[0];
        // The message shows the path with the separators of the platform, so the expected text has
        // to convert it the same way.
        EXPECT_TRUE(asked.text.startsWith(QString::fromUtf8(file.line).arg(QDir::toNativeSeparators(path))))
            << asked.text.toStdString();
        EXPECT_TRUE(asked.text.endsWith(QStringLiteral("Импортировать его как \"Текстовый файл\", выбрав столбцы?")));
        EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
        EXPECT_EQ(run.rows(), before);
        EXPECT_EQ(run.host.modifiedMarks, 0);
        // Options and styles are both asked before the content is read, so they appear even for a
        // file that is then refused.
        EXPECT_EQ(run.dialogs.shown, (QStringList{"options", "styles"}));
    }
}

TEST(CoordinateImportCommand, ARefusedCsvFileReadAsTextTakesTheChosenColumnsAndItsOwnDelimiter) {
    CoordinateImportRun run;
    const QString path = run.file(QStringLiteral("точки.csv"), coordinateFixture("calc_numbered_points.csv"));
    // Answers are used in the order they are queued: the file, then Yes to reading it as text,
    // then OK to the list of lines passed over.
    run.prompts.thenFiles({path}, 5);
    keepPointsAsRead(run);
    run.prompts.then(Answer::Yes);
    run.dialogs.textReplies.push_back([](TextImportForm& form) {
        form.nameColumnChecked = true;
        // The three texts are the columns of the designation, X and Y, in that order, counted from
        // 1.
        form.columnTexts = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    });
    answerOk(run.prompts);  // the header line is listed as passed over
    run.run();
    ASSERT_EQ(run.dialogs.textForms.size(), 1u);
    // The delimiter comes from the refused file itself, so the user need not enter the semicolon
    // again.
    EXPECT_EQ(run.dialogs.textForms[0].delimiter, TextImportForm::Symbol);
    EXPECT_EQ(run.dialogs.textForms[0].symbolText, QStringLiteral(";"));
    EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 5"));
    // The designations are those of the file, not new numbers with "н", because the designation
    // column is ticked.
    EXPECT_EQ(run.rows(), (QStringList{"1|412345.67|2212345.12", "2|412350.1|2212380.5", "3|412310.25|2212375",
                                       "4|412305|2212340", "1|412345.67|2212345.12"}));
    EXPECT_EQ(run.host.modifiedMarks, 1);
    EXPECT_TRUE(run.prompts.allAnswered());
}

TEST(CoordinateImportCommand, ARefusedCsvWhoseFirstLineNamesItsColumnsOffersThemInTheDialog) {
    CoordinateImportRun run;
    // Remembered from an earlier import: the point numbers would be read as X.
    run.settings.setValue(QStringLiteral("User"), QStringLiteral("iImT00"), QStringLiteral("0"));
    // The remembered columns are 1 for X and 2 for Y. In this file column 1 holds the point
    // numbers, so using them would import wrong coordinates without any error.
    run.settings.setValue(QStringLiteral("User"), QStringLiteral("iImT10"), QStringLiteral("1"));
    run.settings.setValue(QStringLiteral("User"), QStringLiteral("iImT20"), QStringLiteral("2"));
    const QString path = run.file(QStringLiteral("точки.csv"), coordinateFixture("calc_numbered_points.csv"));
    run.prompts.thenFiles({path}, 5);
    keepPointsAsRead(run);
    run.prompts.then(Answer::Yes);
    run.dialogs.textReplies.push_back([](TextImportForm&) {});  // OK as offered
    answerOk(run.prompts);  // the caption line is listed as passed over
    run.run();
    ASSERT_EQ(run.dialogs.textForms.size(), 1u);
    // The captions of the first line override the remembered columns 0, 1 and 2, and the
    // designation box is ticked because the file has a column for it.
    EXPECT_EQ(run.dialogs.textForms[0].columnTexts,
              (std::array<QString, 3>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(run.dialogs.textForms[0].nameColumnChecked);
    EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 5"));
    EXPECT_EQ(run.rows(), (QStringList{"1|412345.67|2212345.12", "2|412350.1|2212380.5", "3|412310.25|2212375",
                                       "4|412305|2212340", "1|412345.67|2212345.12"}));
    EXPECT_TRUE(run.prompts.allAnswered());
}

// Rings that already start at their north-west corner and run clockwise, so
// that the default options write them as read: every corner once, the
// closing row under its first corner's designation.
TEST(CoordinateImportCommand, ARingReadAsTextWithTheDefaultsClosesUnderItsFirstCornersDesignation) {
    // The count covers points and not rows: the two rings have 5 and 4 points, so the status says
    // 9 although the table has ten rows, one of them the blank row between the rings.
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        int filter;
        bool csvRefused;  // the CSV reader refuses the caption: read as text after "Yes"
        QStringList rows;
        const char* count;
    } cases[] = {
        {"a text file of two rings", "кольца.txt",
         "100 0\r\n100 100\r\n0 100\r\n0 0\r\n100 0\r\n200 0\r\n200 50\r\n150 50\r\n200 0\r\n", 4, false,
         {"н1|100|0", "н2|100|100", "н3|0|100", "н4|0|0", "н1|100|0", "||", "н6|200|0", "н7|200|50", "н8|150|50",
          "н6|200|0"},
         "9"},
        {"a CSV file under a caption line", "кольцо.csv", coordinateFixture("calc_points_with_header.csv"), 5, true,
         {"н1|412345.67|2212345.12", "н2|412350.1|2212380.5", "н3|412310.25|2212375", "н4|412305|2212340",
          "н1|412345.67|2212345.12"},
         "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinateImportRun run;
        run.prompts.thenFiles({run.file(QString::fromUtf8(c.name), c.bytes)}, c.filter);
        // Confirms the options unchanged, so this is the test that covers the defaults, including
        // the blank row after a contour.
        run.dialogs.options.thenConfirm();
        // Must be queued before the OK for the line passed over, since the question whether to
        // read the file as text comes first.
        if (c.csvRefused) run.prompts.then(Answer::Yes);
        run.dialogs.textReplies.push_back([](TextImportForm&) {});  // OK as offered
        if (c.csvRefused) answerOk(run.prompts);                     // the caption line is listed as passed over
        run.run();
        EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: ") + QString::fromUtf8(c.count));
        EXPECT_EQ(run.rows(), c.rows);
        EXPECT_TRUE(run.prompts.allAnswered());
    }
}

TEST(CoordinateImportCommand, ADisabledDesignationColumnTakesNoPartInTheRead) {
    // An earlier import kept designations in column 3; this file has X and Y only.
    const struct {
        const char* what;
        int numberingMode;
        bool nameColumnTicked;
    } cases[] = {
        {"not numbered", 0, true},
        {"all numbered", 2, true},
        {"numbered where missing, the designation box unticked", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinateImportRun run;
        run.settings.setValue(QStringLiteral("User"), QStringLiteral("iImT00"), QStringLiteral("3"));
        // Flags are stored as -1 for set, so the designation box starts out ticked as far as the
        // settings go.
        run.settings.setValue(QStringLiteral("User"), QStringLiteral("bImTp00"), QStringLiteral("-1"));
        run.prompts.thenFiles({run.file(QStringLiteral("xy.txt"), "100,5 200,25\r\n110 210\r\n")}, 4);
        run.dialogs.options.thenConfirm([&c](PointInsertionForm& form) {
            form.numberingMode = c.numberingMode;
            form.blankRowAfterContour = false;
        });
        const bool ticked = c.nameColumnTicked;
        run.dialogs.textReplies.push_back([ticked](TextImportForm& form) {
            // Changes the box only where it is enabled, as a user could; in modes 0 and 2 the
            // column must be left out without any help from the dialog.
            if (form.nameColumnEnabled) form.nameColumnChecked = ticked;
        });
        run.run();
        // The status counts the two points read from the file; the closing row the import adds is
        // in the table but not in the count.
        EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 2"));
        // Both points, the contour closed on its first as every import writes it.
        EXPECT_EQ(rowsOf(*run.host.table, {point_table::kX, point_table::kY}),
                  (QStringList{"100.5|200.25", "110|210", "100.5|200.25"}));
        // The column stays remembered for the next import that reads designations.
        EXPECT_EQ(run.settings.value(QStringLiteral("User"), QStringLiteral("iImT00")), QStringLiteral("3"));
    }
}

TEST(CoordinateImportCommand, TheSameTxtFileUnderThe2TA5FilterAndTheTextFilter) {
    // Five columns, of which the last three are designation, X and Y. One reader knows this layout
    // by itself, the other has to be told the columns.
    const QByteArray bytes = "a b 7 1 2\r\na b 8 3 4\r\n";
    {
        CoordinateImportRun run;
        run.prompts.thenFiles({run.file(QStringLiteral("s.txt"), bytes)}, k2TA5FilterIndex);
        run.dialogs.options.thenConfirm([](PointInsertionForm& form) { form.blankRowAfterContour = false; });
        run.run();
        EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 2"));
        // No column dialog appears under this filter, although the file has the extension txt.
        EXPECT_EQ(run.dialogs.shown, (QStringList{"options", "styles"}));
        EXPECT_EQ(run.settings.value(QStringLiteral("User"), QStringLiteral("iImpExt")), QStringLiteral("9"));
    }
    {
        CoordinateImportRun run;
        run.prompts.thenFiles({run.file(QStringLiteral("s.txt"), bytes)}, 4);
        run.dialogs.options.thenConfirm([](PointInsertionForm& form) { form.blankRowAfterContour = false; });
        run.dialogs.textReplies.push_back([](TextImportForm& form) {
            // The same three columns that the other reader takes on its own.
            form.columnTexts = {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
        });
        run.run();
        EXPECT_EQ(run.dialogs.shown, (QStringList{"options", "styles", "text"}));
        EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 2"));
        EXPECT_EQ(run.settings.value(QStringLiteral("User"), QStringLiteral("iImT00")), QStringLiteral("3"));
    }
}

TEST(CoordinateImportCommand, TheFilterIsRememberedForAMissingFile) {
    CoordinateImportRun run;
    run.prompts.thenFiles({run.folder.filePath(QStringLiteral("нет.tob"))}, 8);
    answerOk(run.prompts);
    run.run();
    // The filter is stored before the file is looked for, so it survives the refusal.
    EXPECT_EQ(run.settings.value(QStringLiteral("User"), QStringLiteral("iImpExt")), QStringLiteral("8"));
    // With nothing stored the dialog opens on the first filter; the 8 is the one chosen in it.
    EXPECT_EQ(run.prompts.fileRequests().front().filterIndex, 1);
}

TEST(CoordinateImportCommand, NumberingModesThatIgnoreFileNamesLockTheNameColumn) {
    CoordinateImportRun run;
    run.settings.setValue(QStringLiteral("User"), QStringLiteral("iImT00"), QStringLiteral("1"));
    run.prompts.thenFiles({run.file(QStringLiteral("s.txt"), "7 1 2\r\n")}, 4);
    run.dialogs.options.thenConfirm([](PointInsertionForm& form) { form.numberingMode = 2; });
    // The designation text is left alone, since its column is locked. X and Y move to columns 2
    // and 3, because the first column of the line holds the number 7.
    run.dialogs.textReplies.push_back([](TextImportForm& form) { form.columnTexts[1] = QStringLiteral("2"); form.columnTexts[2] = QStringLiteral("3"); });
    run.run();
    ASSERT_EQ(run.dialogs.textForms.size(), 1u);
    EXPECT_FALSE(run.dialogs.textForms[0].nameColumnEnabled);
    EXPECT_FALSE(run.dialogs.textForms[0].nameColumnChecked);
    // The stored column number and check stay as they were.
    EXPECT_EQ(run.settings.value(QStringLiteral("User"), QStringLiteral("iImT00")), QStringLiteral("1"));
    // The locked box is shown unticked, but that state is not written, so a later import that does
    // read designations is not affected.
    EXPECT_FALSE(run.settings.contains(QStringLiteral("User"), QStringLiteral("bImTp00")));
}

// The extension decides, in any case of letters. For txt the filter matters as well: 9 selects the
// 2TA5 reader, while 4 and 11 give delimited text. A tob file under filter 9 still goes to its own
// reader.
TEST(CoordinateReaderDispatch, ByExtensionInAnyCaseAndByFilter) {
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("/a/P.TXT"), 4), CoordinateReaderKind::DelimitedText);
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("/a/p.txt"), 11), CoordinateReaderKind::DelimitedText);
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("/a/p.txt"), 9), CoordinateReaderKind::TwoTA5);
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("/a/p.Tob"), 9), CoordinateReaderKind::LeicaTc307);
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("/a/p.csv"), 1), CoordinateReaderKind::Csv);
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("/a/p.dat"), 11), CoordinateReaderKind::None);
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("/a/p.KMB"), 1), CoordinateReaderKind::Kmb);
    for (const char* name : {"/a/p.doc", "/a/p.DOCX", "/a/p.odt"}) {
        EXPECT_EQ(CoordinateReaderFor(QString::fromUtf8(name), 3), CoordinateReaderKind::WordTable) << name;
    }
    for (const char* name : {"/a/p.xls", "/a/p.xlsx", "/a/p.Ods"}) {
        EXPECT_EQ(CoordinateReaderFor(QString::fromUtf8(name), 2), CoordinateReaderKind::SpreadsheetTable) << name;
    }
}

TEST(TextImportForm, ConfirmRefusesAMissingCoordinateColumnAndStoresNothing) {
    MemorySettingsStore settings;
    TextImportForm form = LoadTextImportForm(settings, true);
    EXPECT_EQ(form.columnTexts[1], QStringLiteral("1"));
    // A column below 1 counts as not chosen. X is checked before Y, so its message comes first.
    form.columnTexts[1] = QStringLiteral("-3");
    auto refused = ConfirmTextImportForm(form, settings);
    ASSERT_TRUE(std::holds_alternative<QString>(refused));
    EXPECT_EQ(std::get<QString>(refused), QStringLiteral("Не выбран столбец для ввода координаты X."));
    // Nothing may be written until the whole form is valid, otherwise a refused form would change
    // what the next import offers.
    EXPECT_FALSE(settings.contains(QStringLiteral("User"), QStringLiteral("iImT10")));
    form.columnTexts = {QStringLiteral(""), QStringLiteral("2,6"), QStringLiteral("0")};
    // X passes now and Y fails on 0. If the form were accepted instead, std::get would throw and
    // the test would fail here.
    EXPECT_EQ(std::get<QString>(ConfirmTextImportForm(form, settings)),
              QStringLiteral("Не выбран столбец для ввода координаты Y."));
    form.columnTexts[2] = QStringLiteral("500");
    form.delimiter = TextImportForm::Tab;
    form.collapseBlanks = false;
    const auto confirmed = std::get<TextImportSettings>(ConfirmTextImportForm(form, settings));
    // The text "2,6" gives 2 and not 3: the fraction is cut off, not rounded.
    EXPECT_EQ(confirmed.xColumn, 2);
    // The entered 500 is brought down to the largest column allowed instead of being refused.
    EXPECT_EQ(confirmed.yColumn, kMaxTextImportColumn);
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("sImT0")), QStringLiteral("\t"));
    // The switched-off collapsing of blanks is stored as 0; a flag that is set is stored as -1.
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("bImTp10")), QStringLiteral("0"));
    EXPECT_EQ(settings.value(QStringLiteral("User"), QStringLiteral("bImTp20")), QStringLiteral("-1"));
    // Loading again checks that the stored tab character and the cleared flag are read back as the
    // same choices.
    const TextImportForm reloaded = LoadTextImportForm(settings, true);
    EXPECT_EQ(reloaded.delimiter, TextImportForm::Tab);
    EXPECT_FALSE(reloaded.collapseBlanks);
}

}  // namespace
}  // namespace veredan::testing
