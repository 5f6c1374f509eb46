#pragma once

namespace veredan {

class DocumentOperations;
class MainWindow;

// "Экспортировать...": writes the points of the plan's points tables as a
// delimited text file (see files/points_export.h) that the text coordinate
// import reads back. The name is chosen in a save dialog that starts in the
// export folder. Nothing written (no points, cancelled, a failed write) ends
// with the status "Файл не экспортирован.". True when the file was written.
bool exportPlanPoints(MainWindow& window, DocumentOperations& document);

}  // namespace veredan
