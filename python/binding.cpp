// The Python module's compiled part, _satphen: the program's run (app/embedded.h) with the
// interpreter's lock released, its refusals turned into the exceptions a Python user
// expects, and the calendar date of a Julian Day. It computes nothing of its own and prints
// nothing; the package satphen (satphen/__init__.py) builds the objects.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "date.h"
#include "embedded.h"
#include "startup.h"

namespace py = pybind11;

namespace {

py::str run(const std::vector<std::string>& args, const std::string& series_path, const std::string& folder) {
    embedded_result r;
    {
        py::gil_scoped_release unlocked;
        r = run_embedded(args, series_path, folder);
    }
    switch (r.outcome) {
    case embedded_outcome::ok:
        // What the program says on standard error (an expired leap-second table) as a warning.
        for (const std::string& warning : r.warnings)
            if (PyErr_WarnEx(PyExc_RuntimeWarning, warning.c_str(), 2) != 0) throw py::error_already_set();
        return py::str(r.json);
    case embedded_outcome::bad_input: throw py::value_error(r.message);
    case embedded_outcome::missing_file: {
        PyErr_SetObject(PyExc_FileNotFoundError,
                        py::make_tuple(ENOENT, r.message, r.file).ptr());
        throw py::error_already_set();
    }
    case embedded_outcome::damaged_file: throw std::runtime_error(r.message + " (" + r.file + ")");
    case embedded_outcome::failed: break;
    }
    throw std::runtime_error(r.message);
}

// The Gregorian date of a Julian Day, the day with its fraction: (year, month, day).
std::tuple<int32_t, int16_t, double> calendar_of(double jd) {
    if (!std::isfinite(jd) || std::fabs(jd) > 1e9) throw py::value_error("a Julian Day must be a finite number of days");
    const double noon = std::floor(jd + 0.5);
    int16_t day = 0, month = 0;
    int32_t year = 0;
    day_to_dmy(static_cast<int32_t>(noon), &day, &month, &year, CALENDAR_GREGORIAN);
    return {year, month, day + (jd + 0.5 - noon)};
}

}  // namespace

PYBIND11_MODULE(_satphen, m) {
    m.doc() = "The compiled part of satphen: use the package satphen.";
    m.def("run", &run, py::arg("args"), py::arg("series_path"), py::arg("ephemeris_folder"),
          "Runs the program on a command line and returns its export (JSON).");
    m.def("calendar_of", &calendar_of, py::arg("jd"), "The Gregorian (year, month, day with fraction) of a Julian Day.");
    m.def("default_ephemeris_folder", &ephemeris_folder,
          "Where precise mode's files are looked for: SE_EPHE_PATH, else the folder the build found.");
}
