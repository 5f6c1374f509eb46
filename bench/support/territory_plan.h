#pragma once

// A generated cadastral plan of a territory on disk, and the measures the
// benchmarks of its import take of a run: time, fresh memory handed to the
// process, its resident peak.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace veredan::bench {

inline void AppendPlanRing(QByteArray& xml, int ordinates, double north, double east) {
    xml += "<Spa2:SpatialElement>";
    for (int i = 0; i < ordinates; ++i) {
        const double x = north + (i % 2 == 0 ? 0.0 : 12.345) + i * 0.5;
        const double y = east + (i < ordinates / 2 ? i * 1.25 : (ordinates - i) * 1.25);
        xml += "<Spa2:SpelementUnit TypeUnit=\"Точка\" SuNmb=\"" + QByteArray::number(i + 1) +
               "\"><Spa2:Ordinate X=\"" + QByteArray::number(x, 'f', 2) + "\" Y=\"" + QByteArray::number(y, 'f', 2) +
               "\" OrdNmb=\"" + QByteArray::number(i + 1) + "\" DeltaGeopoint=\"0.1\"/></Spa2:SpelementUnit>";
    }
    xml += "</Spa2:SpatialElement>";
}

// A newest plan of the common shape: default namespace, "Spa2:" spatial
// elements, parcels of 21 ordinates with area, address and permitted use, a
// block boundary and 50 zones.
inline QByteArray NewestPlanWithParcels(int parcels) {
    QByteArray xml;
    xml.reserve(qsizetype(parcels) * 4400 + 1000000);
    xml += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<extract_cadastral_plan_territory "
           "xmlns=\"urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1\" "
           "xmlns:Spa2=\"urn://x-artefacts-rosreestr-ru/commons/complex-types/entity-spatial/5.0.1\">"
           "<CadastralBlocks><CadastralBlock CadastralNumber=\"02:55:010101\"><Parcels>";
    for (int p = 0; p < parcels; ++p) {
        xml += "<Parcel CadastralNumber=\"02:55:010101:" + QByteArray::number(p + 1) +
               "\" Name=\"01\"><Area><Area>" + QByteArray::number(600 + p % 900) +
               "</Area><Unit>055</Unit><Inaccuracy>9</Inaccuracy></Area><Location><Address>"
               "<OKATO>80401000000</OKATO><Region>02</Region><City Name=\"Уфа\" Type=\"г\"/>"
               "<Street Name=\"Ленина\" Type=\"ул\"/><Level1 Type=\"д\" Value=\"" + QByteArray::number(p % 300) +
               "\"/><Note>Республика Башкортостан, г Уфа, ул Ленина, д " + QByteArray::number(p % 300) +
               "</Note></Address></Location><Utilization Utilization=\"141001000000\" ByDoc=\"для "
               "индивидуального жилищного строительства\"/><Category>003002000000</Category>"
               "<EntitySpatial EntSys=\"id1\">";
        AppendPlanRing(xml, 21, 600000.0 + (p % 100) * 40.0, 1300000.0 + (p / 100) * 40.0);
        xml += "</EntitySpatial></Parcel>";
    }
    xml += "</Parcels><SpatialData><EntitySpatial EntSys=\"id1\">";
    AppendPlanRing(xml, 200, 600000.0, 1300000.0);
    xml += "</EntitySpatial></SpatialData><Zones>";
    for (int z = 0; z < 50; ++z) {
        xml += "<Zone><AccountNumber>02.55.2." + QByteArray::number(z + 1) +
               "</AccountNumber><Description>Охранная зона</Description><EntitySpatial EntSys=\"id1\">";
        AppendPlanRing(xml, 60, 600100.0 + z * 30.0, 1300100.0);
        xml += "</EntitySpatial></Zone>";
    }
    xml += "</Zones></CadastralBlock></CadastralBlocks></extract_cadastral_plan_territory>";
    return xml;
}

// One generated file per size, written once to a temporary folder.
struct GeneratedPlan {
    QByteArray bytes;
    QString path;
};

inline const GeneratedPlan& PlanFile(int parcels) {
    static QTemporaryDir folder;
    static std::map<int, std::unique_ptr<GeneratedPlan>> plans;
    auto& plan = plans[parcels];
    if (!plan) {
        plan = std::make_unique<GeneratedPlan>();
        plan->bytes = NewestPlanWithParcels(parcels);
        plan->path = folder.filePath(QStringLiteral("plan_%1.xml").arg(parcels));
        QFile file(plan->path);
        if (file.open(QIODevice::WriteOnly)) file.write(plan->bytes);
    }
    return *plan;
}

// A field of /proc/self/status in bytes (0 where unknown): "VmRSS:" now, "VmHWM:" its peak.
inline double StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) * 1024.0;
    }
    return 0;
}
inline double ResidentPeakBytes() { return StatusBytes("VmHWM:"); }

// The memory one import takes at its peak, apart from what the process held
// before it: the peak is reset to the resident size first.
class ImportPeak {
public:
    ImportPeak() {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_before = StatusBytes("VmRSS:");
    }
    double bytes() const { return ResidentPeakBytes() - m_before; }

private:
    double m_before = 0;
};

// The time and the minor page faults (fresh memory handed to the process)
// one side of a pair took.
struct SideCost {
    double ms = 0;
    double pageFaults = 0;
};

class SideMeter {
public:
    SideMeter() : m_start(std::chrono::steady_clock::now()), m_faults(minorPageFaults()) {}
    SideCost cost() const {
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - m_start;
        return {took.count(), double(minorPageFaults() - m_faults)};
    }

private:
    static long minorPageFaults() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }
    std::chrono::steady_clock::time_point m_start;
    long m_faults;
};

// The value below which the given share of the values lie (0.5: the median).
inline double Quantile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(share * double(values.size() - 1) + 0.5)];
}

inline double Median(std::vector<double> values) { return Quantile(std::move(values), 0.5); }

}  // namespace veredan::bench
