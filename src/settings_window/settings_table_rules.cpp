/*
 * Turns one table's grid and its column descriptions into a list of findings, each a ready
 * sentence for the user. The table as a whole is judged first: a missing, disabled or blank grid
 * ends the work at once. Otherwise every filled row is walked column by column, and each cell
 * value passes through the same cleaning before the checks compare it. Classifier lookups go
 * through a cache that lives for one call, so nothing is kept between tables. Findings add up: one
 * cell can yield several.
 */
#include "settings_window/settings_table_rules.h"

#include <QHash>

#include "common/text_helpers.h"
#include "editing/classifier_lookups.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"

namespace veredan {
namespace {

// Cells past this column are never looked at for emptiness.
constexpr int kLastCheckedColumn = 90;

const QString kCountryKey = QStringLiteral("Clients/Organization/Country");
const QString kInnKey = QStringLiteral("Clients/Organization/INN");
const QString kOgrnKey = QStringLiteral("Clients/Organization/OGRN");
// The organisation kind of a foreign organisation.
const QString kForeignOrganisationCode = QStringLiteral("4");

// A cell as the checks see it: cleaned (a dash kept) unless its column has a
// classifier; a lone dash then counts as empty.
QString cellRuleValue(const GridModel& grid, int row, int col, const TableColumnRule& column) {
    // The text of a classifier column stays exactly as typed, because it is looked up in the
    // classifier as it stands.
    const QString text = grid.textMatrix(row, col);
    const QString value = column.classifier.isEmpty() ? CleanCellText(text, false) : text;
    return value == QLatin1String("-") ? QString() : value;
}

// The classifier codes of cell texts. A list column repeats a few texts over
// many rows, and each lookup scans the classifier, so every text is looked up once.
class CodeLookup {
public:
    // The classifier rows are borrowed, not owned, and may be null; codeOf then answers with an
    // empty code for every text.
    explicit CodeLookup(const DocumentDefinition* classifiers) : m_classifiers(classifiers) {}
    QString codeOf(const QString& text, const QString& classifier) {
        if (!m_classifiers) return QString();
        // The null character keeps the two parts apart: classifier "ab" with text "c" and
        // classifier "a" with text "bc" would otherwise share one entry.
        const QString key = classifier + QChar(0) + text;
        auto found = m_codes.constFind(key);
        // An empty result is stored too, so an unknown text repeated over many rows costs one
        // scan.
        if (found == m_codes.constEnd()) found = m_codes.insert(key, НайтиВКлассификаторе(*m_classifiers, text, classifier));
        return *found;
    }

private:
    const DocumentDefinition* m_classifiers;
    QHash<QString, QString> m_codes;
};

}  // namespace

QList<FieldFinding> checkTableRules(const TableRuleInput& table) {
    QList<FieldFinding> findings;
    if (!table.grid || !table.enabled) return findings;
    const GridModel& grid = *table.grid;
    // A blank table gets at most the one finding about the whole table and never reaches the row
    // checks.
    if (IsGridEmptyUpToColumn(&grid, kLastCheckedColumn)) {
        if (templateNumberIs(table.requiredFlag, 1))
            findings.append({QStringLiteral("Не заполнена обязательная таблица ") + inQuotes(table.caption) +
                                 QStringLiteral(" на вкладке ") + inQuotes(table.tabName),
                             false});
        return findings;
    }

    // The first column's classifier is taken once here because the country check decodes the
    // organisation kind from that column, whichever column is being checked.
    const QString firstClassifier = table.columns.isEmpty() ? QString() : table.columns.first().classifier;
    CodeLookup codes(table.classifiers);
    for (int row = 1; row < grid.rows(); ++row) {
        // Blank rows are passed over, so the required columns of an unused row raise no findings.
        // The row number in a message stays the grid's own: with row 2 blank, the next row is
        // still reported as 3.
        if (IsGridRowEmptyWithin(&grid, row, false, false, kLastCheckedColumn)) continue;
        const QString head = QStringLiteral("Некорректно заполнена таблица ") + inQuotes(table.caption) +
                             QStringLiteral(" на вкладке ") + inQuotes(table.tabName) +
                             QStringLiteral(". В строке ") + QString::number(row) + QLatin1Char(' ');
        // Both limits matter: with 6 grid columns and 3 descriptions only columns 1 to 3 are
        // checked, read from columns[0] to columns[2].
        for (int col = 1; col < grid.cols() && col <= table.columns.size(); ++col) {
            const TableColumnRule& column = table.columns.at(col - 1);
            const QString value = cellRuleValue(grid, row, col, column);
            const QString field = QStringLiteral("поле ") + inQuotes(column.caption);
            auto error = [&](const QString& ending) { findings.append({head + ending, false}); };

            if (templateNumberIs(column.requiredFlag, 1) && value.isEmpty())
                error(QStringLiteral("не заполнено обязательное ") + field);
            // The rule is converted only after isPlainCount accepts it, so other texts set no
            // limit. With rule "5" a value of 5 characters passes and one of 6 is reported.
            if (isPlainCount(column.lengthRule) && value.size() > column.lengthRule.toLongLong())
                error(QStringLiteral("в ") + field + QStringLiteral(" количество символов должно быть не более ") +
                      column.lengthRule);
            // Without classifier rows no text has a code, so each filled cell that gets this far
            // is reported.
            if (templateNumberIs(column.kind, 10) && !column.classifier.isEmpty() &&
                column.classifier != QLatin1String("dVibrat") && !value.isEmpty() &&
                codes.codeOf(value, column.classifier).isEmpty())
                error(QStringLiteral("в ") + field +
                      QStringLiteral(" введенное значение не соответствует ни одному из списка. Выберите значение из "
                                     "списка"));
            if (templateNumberIs(column.kind, 30) && !value.isEmpty() && ToIsoDate(value).isEmpty())
                error(QStringLiteral("в ") + field +
                      QStringLiteral(" введенное значение не соответствует формату даты \"ДД.ММ.ГГГГ\""));
            if (column.key == kCountryKey) {
                // table.columns.first() exists here, because the loop body runs only when there is
                // at least one column description.
                const QString organisation = cellRuleValue(grid, row, 1, table.columns.first());
                const bool foreign = codes.codeOf(organisation, firstClassifier) == kForeignOrganisationCode;
                if (foreign && value.isEmpty())
                    error(QStringLiteral("не заполнено обязательное ") + field +
                          QStringLiteral(", страна указывается обязательно для иностранных организаций"));
                if (!foreign && !value.isEmpty())
                    error(QStringLiteral("заполнено ") + field +
                          QStringLiteral(", при этом организация не является иностранной"));
            }
            // These columns are checked whatever their required flag, so an empty cell fails
            // against rule "10" (0 digits instead of 10), and if the column is also required it
            // yields two findings. A value must come through the filter unchanged as well as have
            // the right length. The first digit of an OGRN is tested only once that holds, and the
            // empty test precedes at(0), which must not be read on an empty string.
            if ((column.key == kInnKey || column.key == kOgrnKey) && isPlainCount(column.lengthRule)) {
                const QString digits = FilterNumberChars(value, 2);
                if (digits.size() != column.lengthRule.toLongLong() || digits != value) {
                    error(QStringLiteral("некорректно заполнено обязательное ") + field + QStringLiteral(". Введите ") +
                          column.lengthRule + QStringLiteral(" цифр без разделителей"));
                } else if (column.key == kOgrnKey && (value.isEmpty() || !QStringLiteral("125").contains(value.at(0)))) {
                    error(QStringLiteral("некорректно заполнено обязательное ") + field +
                          QStringLiteral(". Номер должен начинаться с цифры 1, 2 или 5"));
                }
            }
        }
    }
    return findings;
}

}  // namespace veredan
