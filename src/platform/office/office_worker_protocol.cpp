/*
 * Turns a list of fields into one line and back, escaping on the way out so that a raw tab only
 * separates fields and a raw line feed only ends the line.
 */
#include "platform/office/office_worker_protocol.h"

namespace veredan::office_worker {

std::string joinLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += '\t';
        for (const char c : fields[i]) {
            switch (c) {
            case '\\': line += "\\\\"; break;
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            default: line += c;
            }
        }
    }
    line += '\n';
    return line;
}

std::vector<std::string> splitLine(const std::string& line) {
    // Starts with one empty field, so an empty line gives one field, not zero.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            // Stepping past the escaped character keeps the second backslash of \\t from starting
            // another escape: it yields a backslash, then t.
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else if (c != '\n' && c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace veredan::office_worker
