#pragma once

#include <QLocale>
#include <clocale>
#include <string>

namespace veredan::testing {

// Switches the C library and Qt's default locale to Russian (decimal comma)
// for the life of the object and restores both afterwards. The C locale may
// be missing on the machine; Qt's default locale is always switched.
class RussianLocale {
public:
    RussianLocale() : savedQt_(QLocale()) {
        if (const char* current = std::setlocale(LC_ALL, nullptr))
            savedC_ = current;
        for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_RU"}) {
            if (std::setlocale(LC_ALL, name)) {
                cSwitched_ = true;
                break;
            }
        }
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    ~RussianLocale() {
        std::setlocale(LC_ALL, savedC_.c_str());
        QLocale::setDefault(savedQt_);
    }
    RussianLocale(const RussianLocale&) = delete;
    RussianLocale& operator=(const RussianLocale&) = delete;

    bool cLocaleSwitched() const { return cSwitched_; }

private:
    QLocale savedQt_;
    std::string savedC_ = "C";
    bool cSwitched_ = false;
};

}  // namespace veredan::testing
