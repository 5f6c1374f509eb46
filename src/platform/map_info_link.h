#pragma once

#include <QString>
#include <optional>

namespace veredan {

// The error number of a failed hold on the map program when no instance of
// it is running.
inline constexpr int kMapInfoNotRunning = 429;

// The link to a running MapInfo: the few automation calls the map imports
// make. The program never starts MapInfo; it only asks an instance that
// runs beside it to evaluate MapBasic expressions and execute statements.
class MapInfoLink {
public:
    virtual ~MapInfoLink() = default;

    // Takes hold of the running instance: 0, or the failure's error number
    // (kMapInfoNotRunning when none runs).
    virtual int acquire() = 0;
    // The value of a MapBasic expression as text; nullopt when rejected.
    virtual std::optional<QString> eval(const QString& expression) = 0;
    // Executes a MapBasic statement; false when rejected.
    virtual bool exec(const QString& statement) = 0;
    // Lets go of the instance; harmless when none is held.
    virtual void release() = 0;
};

// The link on this system: MapInfo never runs beside the editor, so every
// hold fails as "not running" and nothing is ever sent.
class UnavailableMapInfoLink final : public MapInfoLink {
public:
    int acquire() override { return kMapInfoNotRunning; }
    std::optional<QString> eval(const QString&) override { return std::nullopt; }
    bool exec(const QString&) override { return false; }
    void release() override {}
};

// A number as the map imports write it into a MapBasic text: "." as the
// decimal point, at most 15 significant digits, never an exponent, no
// grouping, an integer without a decimal part. Not-a-number and infinities
// give "0".
QString MapBasicNumber(double value);

}  // namespace veredan
