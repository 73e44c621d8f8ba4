#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace engine {

struct SqlToken
{
    enum Kind { Space, Word, QuotedIdent, String, Punct, Param, Colon, CommentText };
    Kind kind;
    QString text;            // for Param: the name as written
    bool inComment = false;  // comments are kept, but the dialect never rewrites them
};

// A statement split into tokens, with its named parameters. `:NAME` makes a
// parameter wherever it stands outside string literals and quoted names, also
// inside comments; `::` is a literal colon and makes none, which is what lets a
// switched-off block sit in a comment without needing values.
class SqlText
{
public:
    SqlText() = default;
    explicit SqlText(const QString& sql);

    const QVector<SqlToken>& tokens() const { return tokens_; }
    // Every parameter, once, in order of first appearance (names compare without case).
    const QStringList& paramNames() const { return paramNames_; }
    // The parameters that occur in active SQL, outside comments; these are the ones sent to the server.
    const QStringList& activeParamNames() const { return activeParamNames_; }

    static QString normalizedName(const QString& name) { return name.toUpper(); }

private:
    void tokenize(const QString& sql);
    void addParam(const QString& name, bool inComment);

    QVector<SqlToken> tokens_;
    QStringList paramNames_;
    QStringList activeParamNames_;
};

} // namespace engine
