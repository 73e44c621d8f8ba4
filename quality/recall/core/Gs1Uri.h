#pragma once

#include <QString>

// The GS1 Digital Link URIs the EPCIS export names things by. What has no valid GS1 key (a product
// without GTIN, a pallet without SSCC, a company or client without GLN, a label number a serial
// cannot carry) is named instead by a name-based UUID URN (version 5) of its kind and its key in the
// plant: still a valid URI, the same on every export, and never mistaken for a GS1 key.
namespace gs1uri {

// Digits only, of the length, with a right GS1 check digit.
bool validKey(const QString& digits, int length);
// "urn:uuid:…" of (kind, key).
QString fallback(const QString& kind, const QString& key);

// A box: https://id.gs1.org/01/{GTIN-14}/21/{serial} (a shorter GTIN padded to 14 digits); else the fallback of
// ("caixa", company/label).
QString box(const QString& gtin, const QString& serial, qint64 codigoEmpresa);
// A pallet: https://id.gs1.org/00/{SSCC}; else the fallback of ("pallet", id).
QString pallet(const QString& sscc, qint64 idPallet);
// A lot of a product, as a class: https://id.gs1.org/01/{GTIN-14}/10/{lot}; else the fallback of
// ("lote", product/lot).
QString lotClass(const QString& gtin, const QString& lot, qint64 codigoProduto);
// A place of the company: https://id.gs1.org/414/{GLN}/254/{warehouse}; else the fallback of
// ("local", company/warehouse).
QString location(const QString& gln, qint64 codigoEmpresa, qint64 almoxarifado);
// A party: https://id.gs1.org/417/{GLN}; else the fallback of (kind, key).
QString party(const QString& gln, const QString& kind, qint64 key);
// A place of a party: https://id.gs1.org/414/{GLN}; else the fallback of (kind, key).
QString place(const QString& gln, const QString& kind, qint64 key);
// A business document of the company: urn:epcglobal:cbv:bt:{GLN}:{id}; else the fallback of
// ("documento", company/id).
QString transaction(const QString& gln, qint64 codigoEmpresa, const QString& id);

} // namespace gs1uri
