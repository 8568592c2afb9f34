/*
 * Factories set only the fields their kind uses; call finds the named parameter in a hash and
 * passes its value to operator(), which applies the stored function.
 */
#include "i18n/text_entry.h"

TextEntry TextEntry::ofText(const QString &text)
{
    TextEntry entry;
    entry.kind_ = Kind::Text;
    entry.text_ = text;
    return entry;
}

TextEntry TextEntry::ofFunction(const QString &parameter, Function function)
{
    TextEntry entry;
    entry.kind_ = Kind::Function;
    entry.parameter_ = parameter;
    entry.function_ = std::move(function);
    return entry;
}

QString TextEntry::operator()(const QVariant &value) const
{
    return isFunction() ? function_(value.toString()) : QString();
}

std::optional<QString> TextEntry::call(const QVariantHash &arguments) const
{
    const auto it = arguments.constFind(parameter_);
    // A text entry also gives nothing here, even when the hash holds the parameter.
    if (!isFunction() || it == arguments.constEnd())
        return std::nullopt;
    return (*this)(*it);
}
