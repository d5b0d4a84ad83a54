/*
 * Builds the whole text in one expression, with the path quoted as given, in English or Chinese.
 */
#include "core/config/save_failure.h"

std::string SaveFailedMessage(const std::string& path, bool english)
{
    return english ? "The settings could not be saved to \"" + path +
                         "\". Check that the file and its folder can be written."
                   : "无法将设置保存到“" + path + "”。请检查该文件及其文件夹是否可写。";
}
