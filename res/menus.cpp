// Menu 128: the main window's menu bar.
#include "res/resource.h"
#include "res/resources.h"

namespace duvo::res {

void AddMenus(AfxResourceTable& table) {
  const AfxMenuItem separator{};
  table.menus[IDR_MAINFRAME] = {
      {"ファイル(&F)",
       0,
       {
           {"新規作成(&N)", ID_FILE_NEW, {}},
           {"1番目のAVIを読み込む(&F)", ID_FILE_LOAD_FIRST, {}},
           {"2番目のAVIを読み込む(&S)", ID_FILE_LOAD_SECOND, {}},
           {"AVIに録画(&R)", ID_FILE_RECORD_AVI, {}},
           separator,
           {"アプリケーションの終了(&X)", ID_APP_EXIT, {}},
       }},
      // The title opens with a full-width parenthesis and closes with an ASCII one.
      {"設定（&S)", 0, {{"プロパティ(&P)", ID_SETTINGS_PROPERTY, {}}}},
      {"表示(&V)",
       0,
       {
           {"ツール バー(&T)", ID_VIEW_TOOLBAR, {}},
           {"ステータス バー(&S)", ID_VIEW_STATUS_BAR, {}},
       }},
      {"ヘルプ(&H)", 0, {{"バージョン情報 Telvo Duvo(&A)...", ID_APP_ABOUT, {}}}},
  };
}

}  // namespace duvo::res
