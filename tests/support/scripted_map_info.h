#pragma once

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "platform/map_info_link.h"

namespace veredan::testing {

// One selected object of the stand-in: its kind code, the four geography
// values (minimum x, minimum y, maximum x, maximum y; a point's x and y; a
// line's start and end), the nodes of each polygon or section as (x, y), and
// its attribute values by column name.
struct ScriptedMapObject {
    int kind = 0;
    std::array<double, 4> geography{};
    std::vector<std::vector<std::pair<double, double>>> sections;
    QHash<QString, QString> values;

    static ScriptedMapObject point(double x, double y, QHash<QString, QString> values = {}) {
        return {5, {x, y, 0.0, 0.0}, {}, std::move(values)};
    }
    static ScriptedMapObject line(double x1, double y1, double x2, double y2) { return {3, {x1, y1, x2, y2}, {}, {}}; }
    static ScriptedMapObject box(int kind, double minX, double minY, double maxX, double maxY) {
        return {kind, {minX, minY, maxX, maxY}, {}, {}};
    }
    // A region (7) or polyline (4) over its sections; the extent from the nodes.
    static ScriptedMapObject figure(int kind, std::vector<std::vector<std::pair<double, double>>> sections,
                                    QHash<QString, QString> values = {}) {
        ScriptedMapObject object{kind, {1e300, 1e300, -1e300, -1e300}, std::move(sections), std::move(values)};
        for (const auto& section : object.sections) {
            for (const auto& [x, y] : section) {
                object.geography[0] = std::min(object.geography[0], x);
                object.geography[1] = std::min(object.geography[1], y);
                object.geography[2] = std::max(object.geography[2], x);
                object.geography[3] = std::max(object.geography[3], y);
            }
        }
        return object;
    }
};

// A running MapInfo as the tests script it: a selection, its attribute
// columns, the front window's coordinate clause and label expression. It
// answers the MapBasic texts the map imports send, clips coordinates to the
// last bounds statement, and records every call in a transcript
// ("acquire", "release", "Eval <text>", "Do <text>"). Other texts, and the
// texts listed in `rejected`, are rejected.
class ScriptedMapInfo final : public MapInfoLink {
public:
    std::vector<ScriptedMapObject> selection;
    QStringList columns;
    QString windowClause = QStringLiteral("CoordSys NonEarth Units \"m\"");
    QString label;
    // The answers of successive holds (0 held); held once these run out.
    std::deque<int> acquireErrors;
    QStringList rejected;
    // Every coordinate comes back on a bound, however far the bounds move.
    bool alwaysClips = false;
    // "Save Window" writes these bytes to the path, or nothing when empty.
    QByteArray picture = QByteArrayLiteral("\xFF\xD8\xFF picture");
    QStringList transcript;
    bool keepTranscript = true;
    // Answers given instead of the scripted selection's, by expression.
    QHash<QString, QString> answers;

    int acquire() override {
        transcript << QStringLiteral("acquire");
        const int error = acquireErrors.empty() ? 0 : acquireErrors.front();
        if (!acquireErrors.empty()) acquireErrors.pop_front();
        return error;
    }
    void release() override { transcript << QStringLiteral("release"); }

    std::optional<QString> eval(const QString& expression) override {
        if (keepTranscript) transcript << QStringLiteral("Eval ") + expression;
        if (rejected.contains(expression)) return std::nullopt;
        if (const auto chosen = answers.constFind(expression); chosen != answers.cend()) return *chosen;
        return answer(expression);
    }

    bool exec(const QString& statement) override {
        if (keepTranscript) transcript << QStringLiteral("Do ") + statement;
        if (rejected.contains(statement)) return false;
        static const QRegularExpression bounds(
            QStringLiteral(R"re(^Set (.*) Bounds \(([^,()]+),([^,()]+)\)\(([^,()]+),([^,()]+)\)$)re"));
        static const QRegularExpression save(QStringLiteral(R"re(^Save Window FrontWindow\(\) As "([^"]*)" Type "([A-Z]+)"$)re"));
        if (statement == QLatin1String("Fetch First From Selection")) {
            m_row = 0;
            return true;
        }
        if (statement == QLatin1String("Fetch Next From Selection")) {
            ++m_row;
            return true;
        }
        if (const auto match = bounds.match(statement); match.hasMatch()) {
            m_bounds = {match.captured(2).toDouble(), match.captured(3).toDouble(), match.captured(4).toDouble(),
                        match.captured(5).toDouble()};
            return true;
        }
        if (const auto match = save.match(statement); match.hasMatch()) {
            if (picture.isEmpty()) return true;
            QFile file(match.captured(1));
            return file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size();
        }
        return false;
    }

    // The bounds statements sent, as "x1 y1 x2 y2".
    QStringList boundsSent() const {
        QStringList sent;
        static const QRegularExpression bounds(QStringLiteral(R"re(Bounds \((.+),(.+)\)\((.+),(.+)\)$)re"));
        for (const QString& line : transcript) {
            const auto match = bounds.match(line);
            if (line.startsWith(QLatin1String("Do Set ")) && match.hasMatch()) {
                sent << QStringLiteral("%1 %2 %3 %4").arg(match.captured(1), match.captured(2), match.captured(3),
                                                          match.captured(4));
            }
        }
        return sent;
    }

private:
    const ScriptedMapObject* current() const {
        return m_row < selection.size() ? &selection[m_row] : nullptr;
    }
    // A coordinate inside the bounds: x for an odd value number, y for an even one.
    double clipped(double value, bool isX) const {
        if (!m_bounds) return value;
        const double low = isX ? (*m_bounds)[0] : (*m_bounds)[1];
        const double high = isX ? (*m_bounds)[2] : (*m_bounds)[3];
        if (alwaysClips) return value < (low + high) / 2 ? low : high;
        return std::clamp(value, std::min(low, high), std::max(low, high));
    }

    std::optional<QString> answer(const QString& expression) const {
        static const QRegularExpression info(QStringLiteral(R"re(^ObjectInfo\(Selection\.Obj,(\d+)\)$)re"));
        static const QRegularExpression geography(QStringLiteral(R"re(^ObjectGeography\(Selection\.Obj,([1-4])\)$)re"));
        static const QRegularExpression node(QStringLiteral(R"re(^ObjectNode([XY])\(Selection\.Obj, (\d+),(\d+)\)$)re"));
        static const QRegularExpression column(QStringLiteral(R"re(^ColumnInfo\("Selection", "col(\d+)", 1\)$)re"));
        if (expression == QLatin1String("SelectionInfo(3)")) return MapBasicNumber(double(selection.size()));
        if (expression == QLatin1String("MapperInfo(FrontWindow(), 17)")) return windowClause;
        if (expression == QLatin1String("LayerInfo(FrontWindow(),1,15)")) return label;
        if (expression == QLatin1String("NumCols(\"Selection\")")) return MapBasicNumber(double(columns.size()));
        if (const auto match = column.match(expression); match.hasMatch()) {
            const qsizetype c = match.captured(1).toLongLong();
            if (c < 1 || c > columns.size()) return std::nullopt;
            return columns[c - 1];
        }
        const ScriptedMapObject* object = current();
        if (!object) return std::nullopt;
        if (expression.startsWith(QLatin1String("Selection."))) {
            const QString name = expression.mid(10);
            if (!columns.contains(name)) return std::nullopt;
            return object->values.value(name);
        }
        if (const auto match = info.match(expression); match.hasMatch()) {
            const int code = match.captured(1).toInt();
            if (code == 1) return QString::number(object->kind);
            if (code == 21) return QString::number(object->sections.size());
            const std::size_t section = static_cast<std::size_t>(code - 22);
            if (code < 22 || section >= object->sections.size()) return std::nullopt;
            return QString::number(object->sections[section].size());
        }
        if (const auto match = geography.match(expression); match.hasMatch()) {
            const int value = match.captured(1).toInt();
            return MapBasicNumber(clipped(object->geography[static_cast<std::size_t>(value - 1)], value % 2 == 1));
        }
        if (const auto match = node.match(expression); match.hasMatch()) {
            const std::size_t section = match.captured(2).toULongLong() - 1;
            const std::size_t n = match.captured(3).toULongLong() - 1;
            if (section >= object->sections.size() || n >= object->sections[section].size()) return std::nullopt;
            const auto& [x, y] = object->sections[section][n];
            const bool isX = match.captured(1) == QLatin1String("X");
            return MapBasicNumber(clipped(isX ? x : y, isX));
        }
        return std::nullopt;
    }

    std::size_t m_row = 0;
    std::optional<std::array<double, 4>> m_bounds;
};

}  // namespace veredan::testing
