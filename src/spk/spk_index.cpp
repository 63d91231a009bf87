// The segments of each body by start, and the search among them for the segment that
// covers an instant: the last in the file that does, as a scan from the file's end finds.
#include <algorithm>
#include <cmath>

#include "spk.h"

void spk_index_segments(spk_file* file) {
    file->bodies.clear();
    for (int32_t k = 0; k < static_cast<int32_t>(file->segments.size()); ++k) {
        const int32_t body = file->segments[static_cast<size_t>(k)].target;
        auto entry = std::find_if(file->bodies.begin(), file->bodies.end(),
                                  [body](const spk_body_segments& b) { return b.body == body; });
        if (entry == file->bodies.end()) {
            file->bodies.emplace_back();
            entry = file->bodies.end() - 1;
            entry->body = body;
        }
        entry->by_start.push_back(k);
        entry->last_in_file = k;
    }
    for (spk_body_segments& b : file->bodies) {
        const auto first_of = [file](int32_t k) { return file->segments[static_cast<size_t>(k)].first_et; };
        std::stable_sort(b.by_start.begin(), b.by_start.end(),
                         [&](int32_t a, int32_t c) { return first_of(a) < first_of(c); });
        double largest = -INFINITY;
        for (int32_t k : b.by_start) {
            largest = std::max(largest, file->segments[static_cast<size_t>(k)].last_et);
            b.first_et.push_back(first_of(k));
            b.last_et_so_far.push_back(largest);
        }
    }
}

int32_t spk_segment_at(const spk_file& file, int32_t body, double et, double slack_s, bool* any) {
    const auto entry = std::find_if(file.bodies.begin(), file.bodies.end(),
                                    [body](const spk_body_segments& b) { return b.body == body; });
    *any = entry != file.bodies.end();
    if (!*any) return -1;
    if (std::isnan(et)) return entry->last_in_file;
    // The segments that start (less the slack) at or before et: a prefix of by_start, since
    // x - slack rounds monotonically in x. Of those, the ones that end (plus the slack) at or
    // after et lie after the last place where the largest end so far falls short of et.
    const auto starts = std::partition_point(entry->first_et.begin(), entry->first_et.end(),
                                             [&](double first) { return et >= first - slack_s; });
    int32_t found = -1;
    for (auto k = starts - entry->first_et.begin(); k-- > 0;) {
        if (et > entry->last_et_so_far[static_cast<size_t>(k)] + slack_s) break;
        const int32_t place = entry->by_start[static_cast<size_t>(k)];
        const spk_segment& s = file.segments[static_cast<size_t>(place)];
        if (et >= s.first_et - slack_s && et <= s.last_et + slack_s) found = std::max(found, place);
    }
    return found;
}
