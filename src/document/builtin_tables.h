#pragma once

#include <span>

namespace veredan {

// The built-in document definition as compiled-in rows, in record order.
// Texts are UTF-8. DocumentDefinition turns them into its lists; nothing
// else should read these rows directly.

struct BuiltinSectionKind {
    const char* key;  // also the caption of the kind's tabs
    const char* title;
    bool required;
    bool multiCopy;
    bool raster;
    bool graphic;
};

struct BuiltinField {
    const char* sectionKind;
    const char* key;
    const char* caption;
    const char* note;
    const char* controlKind;
    const char* size;
    const char* highlight;
    const char* browseMode;
    const char* dictionary;
    const char* xmlPath;
    const char* xmlSubPath;
};

struct BuiltinGridColumn {
    const char* sectionKind;
    const char* tableKey;
    const char* columnKey;
    const char* caption;
    const char* width;
    const char* kind;
    const char* format;
};

struct BuiltinHint {
    const char* sectionKind;
    const char* key;
    const char* text;
    const char* tableNote;
};

struct BuiltinDictionaryEntry {
    const char* name;
    const char* code;
    const char* text;
    const char* flag;
};

std::span<const BuiltinSectionKind> builtinSectionKinds();
std::span<const BuiltinField> builtinFields();
std::span<const BuiltinGridColumn> builtinGridColumns();
std::span<const BuiltinHint> builtinHints();
std::span<const BuiltinDictionaryEntry> builtinDictionaryEntries();

}  // namespace veredan
