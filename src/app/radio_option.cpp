#include "radio_option.h"

#include <cstring>
#include <string>

#include "app_messages.h"
#include "bounded_file.h"
#include "radio_sources.h"
#include "run.h"

namespace {

constexpr const char* RADIO_OPTION = "--radio";
constexpr size_t RADIO_OPTION_LENGTH = 7;

}  // namespace

bool is_radio_option(const char* arg) {
    return std::strncmp(arg, RADIO_OPTION, RADIO_OPTION_LENGTH) == 0 &&
           (arg[RADIO_OPTION_LENGTH] == '\0' || arg[RADIO_OPTION_LENGTH] == '=');
}

bool read_radio_option(const char* arg, radio_option* radio, FILE* messages) {
    radio->given = 1;
    radio->file.clear();
    if (arg[RADIO_OPTION_LENGTH] != '=') return true;
    radio->file = arg + RADIO_OPTION_LENGTH + 1;
    if (radio->file.empty()) {
        std::fprintf(messages, "%s", MSG_RADIO_NO_FILE);
        return false;
    }
    return true;
}

bool read_radio_table(run_context& run, FILE* messages) {
    const radio_option& option = run.options.radio;
    run.radio = {};
    if (!option.given) return true;
    const std::string name = printable_name(option.file.c_str());
    std::string text;
    if (option.file.empty()) {
        text = builtin_radio_sources_text();
    } else if (const status read = read_bounded_file(option.file, RADIO_SOURCES_MAX_BYTES, &text); !read.ok()) {
        std::fprintf(messages, MSG_RADIO_UNREADABLE, name.c_str(), read.reason.c_str());
        return false;
    }
    run.radio.path = option.file;
    const std::string reason = read_radio_sources(text, &run.radio);
    if (!reason.empty()) {
        std::fprintf(messages, MSG_RADIO_REFUSED, option.file.empty() ? "built-in" : name.c_str(), reason.c_str());
        return false;
    }
    return true;
}
