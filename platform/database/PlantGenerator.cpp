#include "PlantGenerator.h"

#include <cstdio>

#include <QDate>

#include <algorithm>

// Reference data of the demo plant: companies, storage, products, production
// orders, slaughter, sales and quality tables. Labels are in PlantLabels.cpp.

namespace plantdb {

namespace {

const char* const kCompanyNames[] = {"FRIGORIFICO QUARN MATRIZ LTDA", "QUARN ALIMENTOS S.A. - FILIAL NORTE",
                                     "QUARN CARNES EXPORTACAO LTDA"};
const char* const kCompanySif[] = {"1234", "2345", nullptr};
// GS1 company prefix 789 (Brazil) numbers with their check digit.
const char* const kCompanyGln[] = {"7890000000017", "7890000000024", "7890000000031"};
const char* const kCompanyAddress[][3] = {{"ROD. BR-153, KM 112", "ARAGUAINA", "TO"},
                                          {"AV. INDUSTRIAL, 2500", "REDENCAO", "PA"},
                                          {"ROD. MT-343, KM 8", "CACERES", "MT"}};
const char* const kWarehouses[] = {"CAMARA FRIA CENTRAL", "ESTOQUE PRODUTO ACABADO", "EXPEDICAO"};
const char* const kBoneIn[] = {"QUARTO DIANTEIRO BOVINO", "QUARTO TRASEIRO BOVINO", "PONTA DE AGULHA",
                               "TRASEIRO ESPECIAL", "DIANTEIRO SEM PALETA"};
const char* const kBoneless[] = {"PICANHA",   "ALCATRA",    "CONTRA FILE", "FILE MIGNON", "MAMINHA",
                                 "FRALDINHA", "COXAO MOLE", "COXAO DURO",  "PATINHO",     "ACEM",
                                 "PALETA",    "CUPIM",      "MUSCULO",     "LAGARTO",     "PEITO"};
const char* const kOffal[] = {"FIGADO", "CORACAO", "LINGUA", "RABO", "BUCHO", "RIM", "MIOLO", "TENDAO"};
const char* const kTowns[][2] = {{"ARAGUAINA", "TO"}, {"REDENCAO", "PA"},        {"CACERES", "MT"},
                                 {"NAVIRAI", "MS"},   {"BARRA DO GARCAS", "MT"}, {"GURUPI", "TO"}};

// A 13-digit GS1 number: the 12 digits given and their check digit.
QByteArray gln(qint64 twelveDigits)
{
    const QByteArray digits = QByteArray::number(twelveDigits).rightJustified(12, '0');
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[11 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return digits + char('0' + (10 - sum % 10) % 10);
}

QByteArray text(const char* format, qint64 a, qint64 b = 0)
{
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(a), static_cast<long long>(b));
    return QByteArray(buffer, n);
}

QByteArray withCheckDigit(const QByteArray& digits)
{
    int sum = 0;
    for (qsizetype i = digits.size() - 1, w = 3; i >= 0; --i, w = 4 - w)
        sum += (digits[i] - '0') * int(w);
    return digits + char('0' + (10 - sum % 10) % 10);
}

// A pallet's SSCC: extension 0, the plant's GS1 company prefix 7898000, the pallet id in nine
// digits and the GS1 check digit.
QByteArray ssccOf(qint64 pallet)
{
    return withCheckDigit(text("07898000%09lld", pallet));
}

// A product's box GTIN-14: indicator 1, the company prefix, the product code in five digits.
QByteArray gtinOf(qint64 codigoProduto)
{
    return withCheckDigit(text("17898000%05lld", codigoProduto));
}

} // namespace

quint64 PlantGenerator::Rng::next()
{
    // splitmix64: the same numbers on every platform and standard library.
    quint64 z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

PlantGenerator::Rng PlantGenerator::rngFor(quint64 stream, qint64 row) const
{
    Rng r{seed_ * 0x9E3779B97F4A7C15ull ^ (stream << 56) ^ quint64(row) * 0xD1B54A32D192ED03ull};
    r.next();
    return r;
}

PlantGenerator::PlantGenerator(BulkWriter& out, quint64 seed, qint64 labels, const QDate& until)
    : out_(out), seed_(seed), labels_(labels)
{
    // At least the picture's trend of 90 days, so even a small plant has blocks of every age.
    days_ = int(std::clamp<qint64>(labels / 5000, 90, 200));
    receptionsPerCompany_ = int(std::max<qint64>(3, labels / 20000));
    salesOrders_ = std::max<qint64>(10, labels / 500);
    pallets_ = labels / 40 + 1;
    const qint64 epochDays = QDate(1970, 1, 1).daysTo(until.addDays(1 - days_));
    base_ = epochDays * 86400;
}

QByteArray PlantGenerator::labelNumber(qint64 id, int company) const
{
    // Company 2 prints its plant code after the number (see its barcode layouts).
    return company == 2 ? text("%010lld%03lld", id, company) : text("%010lld", id);
}

void PlantGenerator::begin(const char* table, std::initializer_list<const char*> columns)
{
    QList<QByteArray> list;
    for (const char* c : columns)
        list << QByteArray(c);
    out_.begin(QString::fromLatin1(table), list);
}

void PlantGenerator::end()
{
    out_.end();
    // The labels count themselves as they go; every other stage counts its tables.
    report(stage_ == Stage::Labels ? stageDone_ : stageDone_ + 1);
}

void PlantGenerator::beginStage(Stage stage, qint64 total)
{
    stage_ = stage;
    stageDone_ = 0;
    stageTotal_ = total;
    if (progress_)
        progress_(stage_, 0, total);
}

void PlantGenerator::report(qint64 done)
{
    stageDone_ = done;
    if (progress_)
        progress_(stage_, done, stageTotal_);
}

void PlantGenerator::run()
{
    beginStage(Stage::Reference, 0);
    writeReference();
    beginStage(Stage::Documents, 0);
    planLabels();
    balanceDeboning();
    planCarcasses();
    planReceptionItems();
    writeCarcasses();
    writeDocuments();
    writeBlocks();
    beginStage(Stage::Labels, labels_);
    writeLabels();
    beginStage(Stage::History, kHistoryTables);
    writeLabelHistory();
    writeTraceability();
    writeOtherHistory();
    writeAddressing();
    writeReversals();
}

void PlantGenerator::writeReference()
{
    writeCompanies();
    writeStorage();
    writeProducts();
    writeProduction();
    writeSlaughter();
    writeSalesReference();
    writeQualityReference();
    writeBarcodeLayouts();
    writeInconsistencies();
}

void PlantGenerator::writeCompanies()
{
    begin("QUARN_FIS.EMPRESA", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "SIF", "GLN", "ENDERECO", "CIDADE", "UF"});
    for (int c = 1; c <= kCompanies; ++c)
        out_.row({num(c), txt(kCompanyNames[c - 1]), kCompanySif[c - 1] ? txt(kCompanySif[c - 1]) : nul(),
                  txt(kCompanyGln[c - 1]), txt(kCompanyAddress[c - 1][0]), txt(kCompanyAddress[c - 1][1]),
                  txt(kCompanyAddress[c - 1][2])});
    end();
    begin("QUARN_FIS.PAIS", {"ID_PAIS", "NOME", "SIGLA"});
    out_.row({num(1), txt("BRASIL"), txt("BR")});
    out_.row({num(2), txt("CHINA"), txt("CN")});
    out_.row({num(3), txt("ALEMANHA"), txt("DE")});
    out_.row({num(4), txt("ESTADOS UNIDOS"), txt("US")});
    end();
    // Companies 1 and 2 for everyone; company 3 only for its supervisor.
    begin("QUARN.USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    out_.row({txt("*"), num(1)});
    out_.row({txt("*"), num(2)});
    out_.row({txt("SUPERVISOR"), num(3)});
    end();
    begin("QUARN_VEN.PARAMETROS", {"CODIGO_EMPRESA", "ATIVA_BLOQUEIO_DEVOLUCAO"});
    out_.row({num(1), num(1)});
    out_.row({num(2), num(0)});
    end();
    begin("QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA", {"CODIGO_EMPRESA", "IMPRIME_EMPRESA"});
    for (int c = 1; c <= kCompanies; ++c)
        out_.row({num(c), num(c == 2 ? 1 : 0)});
    end();
    begin("QUARN_FIN.CLIENTE",
          {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "CIDADE", "UF", "ENDERECO", "TELEFONE", "GLN"});
    for (int i = 1; i <= 60; ++i) {
        const QByteArray name = text("SUPERMERCADOS CLIENTE %02lld LTDA", i), fantasy = text("MERCADO %02lld", i);
        const QByteArray street = text("RUA DO COMERCIO, %lld", 100 + i * 7);
        const QByteArray phone = text("(63) 3411-%04lld", 1000 + i * 37);
        // A client's GLN only where it gave one; the others are named by their code.
        out_.row({num(i), txt(name), i % 7 ? txt(fantasy) : nul(), txt(kTowns[i % 6][0]), txt(kTowns[i % 6][1]),
                  txt(street), i % 11 ? txt(phone) : nul(), i % 3 ? txt(gln(789100000000 + i)) : nul()});
    }
    end();
    begin("QUARN_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CIDADE", "UF"});
    for (int i = 1; i <= 40; ++i) {
        const QByteArray name = text("FRIGORIFICO FORNECEDOR %02lld", i);
        out_.row({num(i), txt(name), txt(kTowns[i % 6][0]), txt(kTowns[i % 6][1])});
    }
    end();
    begin("QUARN_VEN.CATEGORIA", {"ID_CATEGORIA", "DESCRICAO"});
    const char* const categories[] = {"VENDA MERCADO INTERNO", "EXPORTACAO", "TRANSFERENCIA", "DEVOLUCAO",
                                      "COMPRA MATERIA-PRIMA"};
    for (int i = 1; i <= 5; ++i)
        out_.row({num(i), txt(categories[i - 1])});
    end();
}

void PlantGenerator::writeStorage()
{
    begin("QUARN_MAT.ALMOXARIFADO", {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "NOME", "ATIVO"});
    for (int c = 1; c <= kCompanies; ++c)
        for (int w = 0; w < 3; ++w)
            out_.row({num(warehouseId(c, w)), num(c), txt(kWarehouses[w]), num(1)});
    end();
    begin("QUARN_MAT.CAMARA", {"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO", "CODIGO_ALMOXARIFADO"});
    for (int c = 1; c <= kCompanies; ++c)
        for (int w = 0; w < 3; ++w)
            for (int k = 0; k < 4; ++k) {
                const qint64 id = chamberId(c, w, k);
                const QByteArray d = text("CAMARA %02lld", k + 1) + (k < 2 ? " - CONGELADOS" : " - RESFRIADOS");
                out_.row({num(id), num(100 + id), num(k + 1), txt(d), num(warehouseId(c, w))});
            }
    end();
    begin("QUARN_MAT.ENDERECO_ALMOXARIFADO",
          {"ID_ENDERECO_ALMOXARIFADO", "DESCRICAO", "CODIGO_ALMOXARIFADO", "ID_CAMARA"});
    for (int c = 1; c <= kCompanies; ++c)
        for (int w = 0; w < 3; ++w)
            for (int k = 0; k < 4; ++k) {
                const qint64 chamber = chamberId(c, w, k);
                for (int a = 0; a < 10; ++a) {
                    const QByteArray d = "RUA " + QByteArray(1, char('A' + k)) + text(" - POSICAO %02lld", a + 1);
                    out_.row({num(addressId(chamber, a)), txt(d), num(warehouseId(c, w)), num(chamber)});
                }
            }
    end();
}

void PlantGenerator::writeProducts()
{
    begin("QUARN_MAT.MATERIAL", {"CODIGO_MATERIAL", "DESCRICAO"});
    for (int p = 1; p <= kProducts; ++p)
        out_.row({num(p), txt(text("MATERIAL CARNE %02lld", p))});
    end();
    begin("QUARN_PCP.FAMILIA_PRODUTO", {"ID_FAMILIA_PRODUTO", "CODIGO_FAMILIA", "DESCRICAO"});
    const char* const families[] = {"CORTES COM OSSO", "CORTES NOBRES", "CORTES DIANTEIRO", "MIUDOS"};
    for (int f = 1; f <= 4; ++f)
        out_.row({num(f), num(f * 10), txt(families[f - 1])});
    end();
    begin("QUARN_VEN.PRODUTO", {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "CODIGO_MATERIAL",
                                "ID_FAMILIA_PRODUTO", "TIPO_CLASSIFICACAO", "GTIN"});
    for (int p = 1; p <= kProducts; ++p) {
        QByteArray d;
        const char* type;
        int family;
        if (p <= 12) {
            d = QByteArray(kBoneIn[p % 5]) + (p > 5 ? text(" %02lld KG", 60 + p) : QByteArray());
            type = "CCO";
            family = 1;
        } else if (p <= 32) {
            d = QByteArray(kBoneless[(p - 13) % 15]) + (p > 27 ? " RESFRIADO" : " CONGELADO");
            type = "CSO";
            family = p <= 22 ? 2 : 3;
        } else {
            d = kOffal[p - 33];
            type = "MIU";
            family = 4;
        }
        out_.row({num(p), num(1000 + p * 7), txt(d), num(p), num(family), txt(type), txt(gtinOf(1000 + p * 7))});
    }
    end();
    begin("QUARN_PCP.PARAMETRO_LOTE", {"ID_PARAMETRO_LOTE", "NUMERO_LOTE", "DESCRICAO"});
    for (int i = 1; i <= 10; ++i)
        out_.row({num(i), txt(text("LT%04lld", i * 37)), txt(text("LOTE PADRAO %02lld", i))});
    end();
}

void PlantGenerator::writeProduction()
{
    begin("QUARN_PCP.LINHA_PRODUCAO", {"ID_LINHA_PRODUCAO", "DESCRICAO", "CODIGO_EMPRESA", "SIF", "ATIVA"});
    const char* const lines[] = {"ABATE E QUARTEIO", "DESOSSA", "MIUDOS (DESATIVADA)"};
    for (int c = 1; c <= kCompanies; ++c)
        for (int k = 0; k < 3; ++k) {
            // Line SIF only on the slaughter lines: other labels fall back to the company's.
            const QByteArray sif = text("%lld", 3000 + c * 10 + k);
            out_.row({num(lineId(c, k)), txt(lines[k]), num(c), k == 0 ? txt(sif) : nul(), num(k == 2 ? 0 : 1)});
        }
    end();
    begin("QUARN_PCP.ORDEM_PRODUCAO",
          {"ID_ORDEM_PRODUCAO", "DESCRICAO", "ID_LINHA_PRODUCAO", "ID_FAMILIA_PRODUTO", "CODIGO_EMPRESA"});
    for (int d = 0; d < days_; ++d)
        for (int c = 1; c <= kCompanies; ++c) {
            const qint64 id = tabelaId(c, d, 1);
            out_.row({num(id), txt(text("DESOSSA DIA %03lld EMPRESA %lld", d + 1, c)), num(lineId(c, 1)),
                      num(2 + d % 2), num(c)});
        }
    end();
    begin("QUARN_PCP.TABELA_PCP", {"ID_TABELA_PCP", "DESCRICAO", "DATA_PROGRAMACAO", "ID_LINHA_PRODUCAO",
                                   "CODIGO_EMPRESA", "ID_ORDEM_PRODUCAO"});
    for (int d = 0; d < days_; ++d)
        for (int c = 1; c <= kCompanies; ++c)
            for (int k = 0; k < 2; ++k) {
                const qint64 id = tabelaId(c, d, k);
                const QByteArray desc = text(k ? "DESOSSA %03lld/%lld" : "ABATE E QUARTEIO %03lld/%lld", d + 1, c);
                out_.row({num(id), txt(desc), when(dayStart(d)), num(lineId(c, k)), num(c), k ? num(id) : nul()});
            }
    end();
    begin("QUARN_PCP.ITEM_TABELA_PCP",
          {"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "SEQUENCIAL_PRODUTO", "RASTREABILIDADE", "DATA_EMISSAO"});
    qint64 item = 0;
    for (int d = 0; d < days_; ++d)
        for (int c = 1; c <= kCompanies; ++c)
            for (int k = 0; k < 2; ++k) {
                const qint64 tabela = tabelaId(c, d, k);
                for (int p = 1; p <= kProducts; ++p) {
                    const bool boneless = p >= 13 && p <= 32;
                    if (boneless != (k == 1))
                        continue;
                    // Stored codes: short, long (cut to 20 when shown), blank (computed instead) or none.
                    QByteArray stored;
                    bool present = true;
                    switch ((tabela + p) % 4) {
                    case 0:
                        stored = text("L%05lld%03lld", tabela, p);
                        break;
                    case 1:
                        stored = text("RASTRO-%07lld-PRODUTO-%03lld", tabela, p);
                        break;
                    case 2:
                        stored = "   ";
                        break;
                    default:
                        present = false;
                    }
                    out_.row({num(++item), num(tabela), num(p), present ? txt(stored) : nul(),
                              when(dayStart(d) + 6 * 3600)});
                }
            }
    end();
    begin("QUARN_PCP.PALLET", {"ID_PALLET", "DATA_ABERTURA", "SITUACAO", "CODIGO_ALMOXARIFADO", "SSCC"});
    for (qint64 p = 1; p <= pallets_; ++p) {
        const int day = int((p - 1) * 40 * days_ / std::max<qint64>(labels_, 1));
        out_.row({num(p), when(dayStart(std::min(day, days_ - 1)) + 5 * 3600),
                  txt(p % 3 == 0   ? "I"
                      : p % 3 == 1 ? "C"
                                   : "E"),
                  nul(), txt(ssccOf(p))});
    }
    end();
}

void PlantGenerator::writeSlaughter()
{
    begin("QUARN_PEC.DESTINO_ABATE", {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "TIPO_DESTINO", "ATIVO"});
    out_.row({num(1), txt("MI"), txt("MERCADO INTERNO"), txt("D"), num(1)});
    out_.row({num(2), txt("UE"), txt("UNIAO EUROPEIA"), txt("D"), num(1)});
    out_.row({num(3), txt("CHN"), txt("CHINA"), txt("D"), num(1)});
    out_.row({num(4), txt("EUA"), txt("ESTADOS UNIDOS"), txt("D"), num(1)});
    out_.row({num(5), txt("RUS"), txt("RUSSIA"), txt("D"), num(0)});
    out_.row({num(6), txt("HLT"), txt("COTA HILTON"), txt("P"), num(1)});
    end();
    begin("QUARN_PEC.PROPRIEDADE_RURAL", {"ID_PROPRIEDADE_RURAL", "NOME", "MUNICIPIO", "UF"});
    for (int f = 1; f <= 30; ++f) {
        const QByteArray name = text("FAZENDA SANTA RITA %02lld", f);
        out_.row({num(f), txt(name), f % 10 ? txt(kTowns[f % 6][0]) : nul(), f % 10 ? txt(kTowns[f % 6][1]) : nul()});
    }
    end();
    begin("QUARN_PEC.ORDEM_COMPRA_GADO", {"ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "ID_PROPRIEDADE_RURAL", "DATA"});
    for (int d = 0; d < days_; ++d)
        for (int c = 1; c <= kCompanies; ++c)
            for (int j = 0; j < 2; ++j) {
                const qint64 id = slaughterLotId(c, d, j);
                out_.row({num(id), num(c), num(id % 30 + 1), when(dayStart(d) - 2 * 86400)});
            }
    end();
    begin("QUARN_PEC.LOTE_ABATE", {"ID_LOTE_ABATE", "DATA", "SEQUENCIA", "ID_ORDEM_COMPRA_GADO", "ID_DESTINO_ABATE"});
    for (int d = 0; d < days_; ++d)
        for (int c = 1; c <= kCompanies; ++c)
            for (int j = 0; j < 2; ++j) {
                const qint64 id = slaughterLotId(c, d, j);
                out_.row({num(id), when(dayStart(d)), num(j + 1), num(id), num(j + 1)});
            }
    end();
    begin("QUARN_PEC.MOTIVO_DESCLASSIFICACAO", {"SIGLA", "DESCRICAO"});
    const char* const reasons[][2] = {{"HEM", "HEMATOMA"},           {"ABC", "ABSCESSO"}, {"CON", "CONTUSAO"},
                                      {"GOR", "EXCESSO DE GORDURA"}, {"FRA", "FRATURA"},  {"CIS", "CISTICERCOSE"},
                                      {"PH", "PH FORA DO PADRAO"}};
    for (const auto& r : reasons)
        out_.row({txt(r[0]), txt(r[1])});
    end();
}

void PlantGenerator::writeSalesReference()
{
    begin("QUARN_VEN.ORDEM_VENDA",
          {"ID_ORDEM_VENDA", "DESCRICAO", "ID_DESTINO_ABATE", "PAIS_DESTINO", "CODIGO_EMPRESA", "DATA_CRIACAO"});
    for (qint64 o = 1; o <= salesOrders_; ++o) {
        const QByteArray d = text("ORDEM DE VENDA %06lld", o);
        // Some orders have no market (their labels read MI) and some a country no longer registered.
        out_.row({num(o), txt(d), o % 5 ? num(o % 5) : nul(), num(o % 7 ? o % 4 + 1 : 99), num(o % kCompanies + 1),
                  when(dayStart(int(o * days_ / salesOrders_) - 5))});
    }
    end();
}

void PlantGenerator::writeQualityReference()
{
    begin("QUARN_PCP.SETOR_INDUSTRIA", {"ID_SETOR_INDUSTRIA", "CODIGO_SETOR", "DESCRICAO", "ATIVO"});
    const char* const sectors[] = {"CONTROLE DE QUALIDADE",
                                   "SERVICO DE INSPECAO FEDERAL",
                                   "PRODUCAO",
                                   "EXPEDICAO",
                                   "LOGISTICA (INATIVO)",
                                   "COMERCIAL"};
    for (int s = 1; s <= kSectors; ++s)
        out_.row({num(s), num(s * 10), txt(sectors[s - 1]), s == 5 ? num(0) : s == 6 ? nul() : num(1)});
    end();
    begin("QUARN_PCP.MOTIVO_BLOQUEIO", {"ID_MOTIVO_BLOQUEIO", "CODIGO_MOTIVO_BLOQUEIO", "DESCRICAO", "TIPO", "ATIVO"});
    const char* const reasons[] = {
        "SUSPEITA DE CONTAMINACAO",      "TEMPERATURA FORA DO PADRAO", "EMBALAGEM DANIFICADA", "DEVOLUCAO DE CLIENTE",
        "ROTULAGEM INCORRETA (INATIVO)", "LIBERADO APOS ANALISE",      "LIBERADO PELO SIF",    "LIBERACAO PARCIAL"};
    for (int m = 1; m <= 8; ++m)
        out_.row({num(m), num(100 + m), txt(reasons[m - 1]), txt(m <= 5 ? "B" : "D"),
                  m == 5   ? num(0)
                  : m == 8 ? nul()
                           : num(1)});
    end();
    begin("QUARN_PCP.MOTIVO_ESTORNO_PRODUCAO", {"ID_MOTIVO_ESTORNO", "DESCRICAO"});
    const char* const reversals[] = {"ETIQUETA IMPRESSA EM DUPLICIDADE", "PESO INCORRETO", "PRODUTO TROCADO",
                                     "CANCELAMENTO DE RECEPCAO"};
    for (int m = 1; m <= 4; ++m)
        out_.row({num(m), txt(reversals[m - 1])});
    end();
    const int weeks = days_ / 7 + 1;
    begin("QUARN_MAT.INVENTARIO",
          {"ID_INVENTARIO", "CODIGO_ALMOXARIFADO", "DATA_INICIO_CONTAGEM", "DATA_FIM_CONTAGEM"});
    for (int w = 0; w < weeks; ++w)
        for (int c = 1; c <= kCompanies; ++c)
            out_.row({num(w * 3 + c), num(warehouseId(c, 0)), when(dayStart(weekDay(w, 6)) + 8 * 3600),
                      when(dayStart(weekDay(w, 6)) + 17 * 3600)});
    end();
    begin("QUARN_VEN.REQUISICAO_PRODUTO", {"ID_REQUISICAO_PRODUTO", "CODIGO_EMPRESA", "DATA_MOVIMENTACAO"});
    for (int w = 0; w < weeks; ++w)
        for (int c = 1; c <= kCompanies; ++c)
            out_.row({num(w * 3 + c), num(c), when(dayStart(weekDay(w, 5)) + 10 * 3600)});
    end();
    begin("QUARN_MAT.TRANSFORMACAO_LOJA", {"ID_TRANSFORMACAO_LOJA", "DATA", "DATA_FECHAMENTO",
                                           "CODIGO_ALMOXARIFADO_DESTINO", "SEQUENCIAL_PRODUTO_ORIGEM"});
    for (int w = 0; w < weeks; ++w)
        for (int c = 1; c <= kCompanies; ++c)
            // A transformation of the last days may still be open.
            out_.row({num(w * 3 + c), when(dayStart(weekDay(w, 4)) + 9 * 3600),
                      w % 2 && w * 7 + 5 <= lastDay() ? when(dayStart(w * 7 + 5) + 9 * 3600) : nul(),
                      num(warehouseId(c, 1)),
                      num(13 + (w + c) % 20)});
    end();
}

void PlantGenerator::writeBarcodeLayouts()
{
    // By total length: the bare number; number and plant code; a 44-digit logistics code.
    begin("QUARN_PCP.PARAMETRO_CODIGO_BARRAS", {"ID_PARAMETRO_CODIGO_BARRAS", "CAMPO_CHAVE", "DESCRICAO"});
    out_.row({num(1), num(10), txt("NUMERO DA CAIXA")});
    out_.row({num(2), num(13), txt("NUMERO DA CAIXA COM CODIGO DA FABRICA")});
    out_.row({num(3), num(44), txt("CODIGO LOGISTICO COMPLETO")});
    end();
    begin("QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS",
          {"ID_PARAMETRO_CODIGO_BARRAS", "COLUNA_RELACIONADA", "POSICAO", "QTD_DIGITOS"});
    out_.row({num(1), txt("NUMERO_CAIXA"), num(1), num(10)});
    out_.row({num(2), txt("NUMERO_CAIXA"), num(1), num(10)});
    out_.row({num(2), txt("CODIGO_FABRICA"), num(11), num(3)});
    out_.row({num(3), txt("CODIGO_PRODUTO"), num(1), num(6)});
    out_.row({num(3), txt("PESO"), num(7), num(6)});
    out_.row({num(3), txt("DATA_PRODUCAO"), num(13), num(8)});
    out_.row({num(3), txt("NUMERO_CAIXA"), num(31), num(10)});
    out_.row({num(3), txt("CODIGO_FABRICA"), num(41), num(3)});
    end();
}

void PlantGenerator::writeInconsistencies()
{
    const char* const errors[] = {"CTB_ONLINE: conta contabil nao parametrizada para a operacao de venda",
                                  "CTB_ONLINE: centro de custo inativo para o almoxarifado",
                                  "CTB_ONLINE: periodo contabil fechado para a data do documento",
                                  "CTB_ONLINE: historico padrao nao cadastrado"};
    const char* const cols[] = {"ID_INCONSISTENCIA", "CODIGO_EMPRESA", "DATA",          "CHAVE",
                                "ESPECIE",           "DOCUMENTO",      "DESCRICAO_ERRO"};
    auto write = [&](const char* table, int first, int count) {
        begin(table, {cols[0], cols[1], cols[2], cols[3], cols[4], cols[5], cols[6]});
        for (int i = first; i < first + count; ++i) {
            QByteArray description = errors[i % 4];
            if (i % 5 == 0) // long enough to be cut in the grid
                description += " - " + QByteArray(300, 'x').replace('x', "detalhe ").left(300);
            out_.row({num(i), num(i % kCompanies + 1), when(dayStart(days_ - 1) + i * 60), num(5000 + i),
                      txt(i % 2 ? "NFS" : "NFE"), txt(text("DOC-%06lld", i)), txt(description)});
        }
        end();
    };
    write("QUARN_FIS.INCONSISTENCIA_CONTABILIZACAO", 1, 6);
    write("QUARN_FIS.INCONSISTENCIA_PENDENTE", 101, 12);
}

} // namespace plantdb
