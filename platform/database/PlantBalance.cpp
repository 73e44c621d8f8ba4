#include "PlantGenerator.h"

#include <cmath>

// The weights that make every transformation step of the demo plant balance, so that the meat that
// comes out of a step never outweighs what went in: the quarters a deboning order weighed against
// its boneless boxes, a lot's carcasses against its quarters, a day's carcasses against its offal,
// a reception's items against the boxes labelled from them.

namespace plantdb {

namespace {

// Days a quarter waits in the chamber, at most, before it is deboned.
constexpr int kDeboningLookBack = 7;
// A quarter is consumed two days after it was printed, as the plan makes consumed labels.
constexpr int kDaysToConsume = 2;
// The weight a deboning weighing gives a quarter (it lost some cold on the way).
constexpr double kWeighedShare = 0.975;
// Carcasses of heads whose quarters were not labelled here: the lightest the plant slaughters.
constexpr double kLightestCarcass = 230;

// Up to the gram above: a sum of stored weights never exceeds the weight that covers it.
double gramsUp(double kg)
{
    return std::ceil(kg * 1000) / 1000;
}

} // namespace

// Every boneless box of a deboning order comes out of the quarters it weighed, at a yield of 72-84 %.
// The quarters it lacks are taken from the company's quarters in stock, the day's own first, then
// older ones up to a week old; a day whose quarters went to the next day's deboning debones received quarters instead. A
// small plant may have no quarter to spare: that order's boxes are then cut from meat traced to a
// reception.
void PlantGenerator::balanceDeboning()
{
    const size_t orders = size_t(days_) * kCompanies;
    auto slot = [](int company, int day) { return size_t(day) * kCompanies + size_t(company - 1); };
    // Every fourth day company 3 debones its quarters the next day.
    auto deferred = [this](int company, int day) { return company == 3 && day % 4 == 1 && day + 1 < days_; };
    auto isOrderOutput = [this](const Plan& p) {
        return isBoneless(p.product) && !hasReceptionItem(p) && !(p.flags & Traced);
    };
    std::vector<double> weighed(orders, 0), output(orders, 0);
    std::vector<std::vector<qint32>> inStock(orders);
    std::vector<qint64> firstOfDay(size_t(days_) + 1, labels_ + 1);
    for (qint64 id = labels_; id >= 1; --id) {
        Plan& p = plans_[size_t(id - 1)];
        firstOfDay[p.day] = id;
        if (p.category == Consumida) {
            p.deboning = quint16(deferred(p.company, p.day) ? p.day + 1 : p.day);
            weighed[slot(p.company, p.deboning)] += weightOf(id, p.product) * kWeighedShare;
        } else if (p.category == Produzida && isBoneIn(p.product) && p.day + kDaysToConsume <= lastDay()) {
            inStock[slot(p.company, p.day)].push_back(qint32(id));
        }
        if (isOrderOutput(p))
            output[slot(p.company, p.day)] += weightOf(id, p.product);
    }
    for (int day = days_ - 1; day >= 0; --day)
        firstOfDay[size_t(day)] = std::min(firstOfDay[size_t(day)], firstOfDay[size_t(day) + 1]);

    for (int day = 0; day < days_; ++day)
        for (int company = 1; company <= kCompanies; ++company) {
            const size_t s = slot(company, day);
            if (output[s] <= 0)
                continue;
            Rng r = rngFor(10, tabelaId(company, day, 1));
            const double yield = 0.72 + double(r.below(121)) / 1000.0;
            const bool received = deferred(company, day);
            const int newest = std::min(day, lastDay() - kDaysToConsume);
            for (int from = newest; from >= 0 && from >= day - kDeboningLookBack && weighed[s] * yield < output[s];
                 --from) {
                std::vector<qint32>& pool = inStock[slot(company, from)];
                while (!pool.empty() && weighed[s] * yield < output[s]) {
                    const qint64 id = pool.back();
                    pool.pop_back();
                    Plan& p = plans_[size_t(id - 1)];
                    p.category = Consumida;
                    p.flags &= quint8(~BlockedNull);
                    if (received)
                        p.flags |= Received;
                    p.deboning = quint16(day);
                    weighed[s] += weightOf(id, p.product) * kWeighedShare;
                }
            }
            for (qint64 id = firstOfDay[size_t(day) + 1] - 1; id >= firstOfDay[size_t(day)] && weighed[s] * yield < output[s];
                 --id) {
                Plan& p = plans_[size_t(id - 1)];
                if (p.company != company || !isOrderOutput(p))
                    continue;
                p.flags |= Traced;
                output[s] -= weightOf(id, p.product);
            }
        }
}

// A lot's carcasses: one per slaughter register, two labelled quarters to a carcass at a yield of
// 98-99.5 % (a carcass whose other quarter was not labelled weighs twice the one that was). Heads
// whose quarters were not labelled here keep the day's offal within 13-15 % of its carcasses, and
// every lot has at least two.
void PlantGenerator::planCarcasses()
{
    const qint64 lots = lotCount();
    std::vector<qint64> quarters(size_t(lots), 0);
    std::vector<double> offal(size_t(days_) * kCompanies, 0);
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (isQuartered(p))
            ++quarters[size_t(lotOfQuarter(id, p) - 1)];
        else if (isOffal(p.product))
            offal[size_t(p.day) * kCompanies + size_t(p.company - 1)] += weightOf(id, p.product);
    }
    // The quarters' carcasses, lot by lot.
    std::vector<qint64> firstPair(size_t(lots) + 1, 0);
    for (qint64 lot = 0; lot < lots; ++lot)
        firstPair[size_t(lot) + 1] = firstPair[size_t(lot)] + (quarters[size_t(lot)] + 1) / 2;
    std::vector<double> pairs(size_t(firstPair.back()), 0);
    std::vector<qint64> seen(size_t(lots), 0);
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        if (isQuartered(p)) {
            const size_t lot = size_t(lotOfQuarter(id, p) - 1);
            pairs[size_t(firstPair[lot] + seen[lot]++ / 2)] += weightOf(id, p.product);
        }
    }
    for (qint64 lot = 0; lot < lots; ++lot)
        for (qint64 k = firstPair[size_t(lot)]; k < firstPair[size_t(lot) + 1]; ++k) {
            const bool alone = k + 1 == firstPair[size_t(lot) + 1] && quarters[size_t(lot)] % 2;
            Rng r = rngFor(11, k);
            pairs[size_t(k)] = gramsUp(pairs[size_t(k)] * (alone ? 2 : 1) / (0.98 + double(r.below(16)) / 1000.0));
        }

    std::vector<qint64> heads(size_t(lots), 0);
    for (int day = 0; day < days_; ++day)
        for (int company = 1; company <= kCompanies; ++company) {
            const qint64 lot[2] = {slaughterLotId(company, day, 0), slaughterLotId(company, day, 1)};
            double carcasses = 0;
            for (qint64 l : lot) {
                heads[size_t(l - 1)] = firstPair[size_t(l)] - firstPair[size_t(l - 1)];
                for (qint64 k = firstPair[size_t(l - 1)]; k < firstPair[size_t(l)]; ++k)
                    carcasses += pairs[size_t(k)];
            }
            Rng r = rngFor(14, slaughterLotId(company, day, 0));
            const double share = 0.13 + double(r.below(21)) / 1000.0;
            const double dayOffal = offal[size_t(day) * kCompanies + size_t(company - 1)];
            const qint64 more =
                dayOffal > share * carcasses ? qint64(std::ceil((dayOffal / share - carcasses) / kLightestCarcass)) : 0;
            heads[size_t(lot[0] - 1)] += more - more / 2;
            heads[size_t(lot[1] - 1)] += more / 2;
            for (qint64 l : lot)
                heads[size_t(l - 1)] = std::max<qint64>(heads[size_t(l - 1)], 2);
        }

    registerFirst_.assign(size_t(lots) + 1, 1);
    for (qint64 lot = 0; lot < lots; ++lot)
        registerFirst_[size_t(lot) + 1] = registerFirst_[size_t(lot)] + heads[size_t(lot)];
    carcassWeight_.assign(size_t(registerFirst_.back() - 1), 0);
    for (qint64 lot = 0; lot < lots; ++lot) {
        const qint64 paired = firstPair[size_t(lot) + 1] - firstPair[size_t(lot)];
        for (qint64 j = 0; j < heads[size_t(lot)]; ++j) {
            const qint64 reg = registerFirst_[size_t(lot)] + j;
            Rng r = rngFor(12, reg);
            carcassWeight_[size_t(reg - 1)] = j < paired ? pairs[size_t(firstPair[size_t(lot)] + j)]
                                                         : kLightestCarcass + double(r.below(70000)) / 1000.0;
        }
    }
}

// A reception item weighs 1-6 % more than the boxes labelled from it and those cut from meat traced to
// it (to its traced line, or to the reception alone: then spread over its first three lines). An item
// no box came from yet keeps a lot's weight.
void PlantGenerator::planReceptionItems()
{
    const qint64 items = qint64(receptionsPerCompany_) * kCompanies * 5;
    std::vector<double> boxes(size_t(items), 0);
    for (qint64 id = 1; id <= labels_; ++id) {
        const Plan& p = plans_[size_t(id - 1)];
        // Quarters count in their lot and offal in its day, whatever else they carry.
        if (isQuartered(p) || isOffal(p.product) || (!hasReceptionItem(p) && !(p.flags & Traced)))
            continue;
        const LabelDraws d = drawsOf(id, p);
        qint64 item = d.receptionItem;
        if (!item && d.originItem)
            item = (d.originItem - 1) / 3 * 5 + (d.originItem - 1) % 3 + 1; // traced lines are the first three
        else if (!item)
            item = (d.originReception - 1) * 5 + id % 3 + 1;
        boxes[size_t(item - 1)] += weightOf(id, p.product);
    }
    itemWeight_.assign(size_t(items), 0);
    for (qint64 item = 1; item <= items; ++item) {
        const qint64 rec = (item - 1) / 5 + 1;
        Rng r = rngFor(13, item);
        const double b = boxes[size_t(item - 1)];
        itemWeight_[size_t(item - 1)] = b > 0 ? gramsUp(b * (1.01 + double(r.below(51)) / 1000.0)) : double(1000 + rec % 500);
    }
}

void PlantGenerator::writeCarcasses()
{
    const qint64 lots = lotCount();
    begin("QUARN_PEC.REGISTRO_ABATE",
          {"ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "SEQUENCIA", "PROCEDENCIA_FINAL", "PROCEDENCIA_FINAL_B"});
    for (qint64 lot = 1; lot <= lots; ++lot)
        for (qint64 reg = registerFirst_[size_t(lot - 1)], r = 0; reg < registerFirst_[size_t(lot)]; ++reg, ++r)
            out_.row({num(reg), num(lot), num(r + 1),
                      r % 3 == 0   ? num(2)
                      : r % 3 == 1 ? nul()
                                   : num(1),
                      r % 2 ? num(3) : nul()});
    end();
    begin("QUARN_PEC.CARCACA_PESAGEM", {"ID_CARCACA_PESAGEM", "ID_LOTE_ABATE", "ID_REGISTRO_ABATE", "PESO", "DATA"});
    for (qint64 lot = 1; lot <= lots; ++lot)
        for (qint64 reg = registerFirst_[size_t(lot - 1)]; reg < registerFirst_[size_t(lot)]; ++reg)
            out_.row({num(reg), num(lot), num(reg), real(carcassWeight_[size_t(reg - 1)]), nul()});
    end();
}

} // namespace plantdb
