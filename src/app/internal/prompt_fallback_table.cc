/*
 * Turns a prompt key into built-in text in two steps. The key is upper-cased and looked up in a
 * key-to-slot list, and the slot then indexes one row of constant wide strings. Unknown keys give
 * slot -1 and then empty text, and rows or slots outside the table also give empty text, so
 * callers only need to test the result for emptiness. Every row keeps the same slot order, so a
 * slot number names the same message in each language.
 */
#include "app/internal/prompt_fallback_table.h"

#include <string>

#include "app/language.h"

namespace app::internal {

namespace {

// One entry of the key list. The list is searched in order and the first equal key wins, so a
// repeated key would hide every later entry with that key.
struct KeySlot {
  std::string_view key;  // Upper case: keys are matched without regard to case.
  int slot;
};

// Slots 3, 9 and 12 hold texts that no key reads.
constexpr KeySlot kKeySlots[] = {
    {"SERVICEERROR", 0},  {"REPAIR", 1},      {"DISKSPACE", 2},  {"MEMSIZE", 4},
    {"CPUTYPE", 5},       {"SYSTEM", 6},      {"FAT", 7},        {"FILEDAMAGE", 8},
    {"GRAPHICS", 10},     {"RESOLUTION", 11}, {"INSTALLED", 13}, {"64ERROR", 14},
    {"FILEOCCUPIED", 15}, {"AUTHORITY", 16},  {"FREEDISK1", 20}, {"FREEDISK2", 21},
};

// Slot 16 of the Korean, Japanese, Vietnamese and Russian rows holds this view, so those languages
// show the English administrator message; only the English and Chinese rows carry their own text
// there.
constexpr std::wstring_view kEnglishAuthority = L"Installation failed. Please run as administrator.";

using Row = std::wstring_view[kFallbackSlotCount];

// Indexed first by FallbackRow and then by slot. The {} entries are empty views, which
// FallbackSlotText returns as they are, so an unused slot reads the same as a key without a slot.
// Adjacent wide literals are joined by the compiler, so a line split inside a message adds no
// space or break to the text. The two FREEDISK slots hold fragments, not whole sentences, and each
// row keeps its own spacing at their ends: English ends slot 20 with a space, Chinese does not.
constexpr Row kRows[kFallbackRowCount] = {
    // English.
    {
        L"Server error, please try again later!",
        L"Overwrite Install",
        L"There is not enough disk space, please free sufficient space for installation first.",
        L"Downloading apk file... Please wait",
        L"Not enough physical memory available to install current configured settings",
        L"This CPU model is currently not supported, installation cannot be completed",
        L"Operating system version too old, please update before installation.",
        L"The file system of the selected destination directory is FAT32, under which the maximum size of a "
        L"single file is limited to 4G. Running under this setting may cause ZAV Uvized system error. It is "
        L"suggested that you change the file format to NTFS.",
        L"Fail to uncompress Tamber installer, please get the full installer from our official website and "
        L"try "
        L"again.",
        L"Fail to download the installer. You do not have enough space on disc C.",
        L"Your graphics card driver is outdated, you may fail to start Elmora. Please update your graphics "
        L"card "
        L"driver.",
        L"Please set your screen resolution to True Color (32 bit)",
        L"Please download the latest installer from our official website.",
        L"This install will delete all previous apps and data. To backup your data",
        L"Processor info error, restart installer please!",
        L"Couldn't install Tamber Zav Uvized. This can occur if the previous version is still in progress or "
        L"the "
        L"installer is falsely blocked by antivirus. Please end any Tamber progress in Task Manager or quit "
        L"antivirus and try install again.",
        kEnglishAuthority,
        {},
        {},
        {},
        L"Low disk space on ",
        L" drive to perform the installation. Please free up at least 2GB of disk space.",
        {},
        {},
    },
    // Chinese.
    {
        L"服务器错误，请稍后重试！",
        L"覆盖安装",
        L"磁盘空间不足，请先释放足够的空间再进行安装。",
        L"正在下载apk文件……请稍候",
        L"可用物理内存不足，无法按当前配置的设置进行安装",
        L"暂不支持此CPU型号，无法完成安装",
        L"操作系统版本过低，请先更新系统再进行安装。",
        L"所选目标目录的文件系统为FAT32，该文件系统下单个文件最大仅为4G。在此设置下运行可能导致ZAV "
        L"Uvized系统错误，建议将文件格式更改为NTFS。",
        L"Tamber安装包解压失败，请从官方网站获取完整的安装程序后重试。",
        L"安装程序下载失败，C盘空间不足。",
        L"您的显卡驱动版本过旧，可能无法启动Elmora。请更新显卡驱动。",
        L"请将屏幕分辨率设置为真彩色（32位）",
        L"请从官方网站下载最新的安装程序。",
        L"本次安装将删除之前所有的应用和数据，请先备份您的数据",
        L"处理器信息错误，请重新启动安装程序！",
        L"无法安装Tamber Zav Uvized。可能是旧版本仍在运行，或安装程序被杀毒软件误拦截。请在任务管理器中结束"
        L"所有Tamber进程，或退出杀毒软件后重新安装。",
        L"安装失败，请以管理员身份运行。",
        {},
        {},
        {},
        L"安装所在的",
        L"盘空间不足，无法执行安装。请至少释放2GB磁盘空间。",
        {},
        {},
    },
    // Korean.
    {
        L"서버 오류입니다. 잠시 후 다시 시도해 주세요!",
        L"덮어쓰기 설치",
        L"디스크 공간이 부족합니다. 설치하기 전에 충분한 공간을 확보해 주세요.",
        L"apk 파일을 다운로드하는 중입니다... 잠시 기다려 주세요",
        L"사용 가능한 물리 메모리가 부족하여 현재 구성된 설정으로 설치할 수 없습니다",
        L"현재 이 CPU 모델은 지원되지 않아 설치를 완료할 수 없습니다",
        L"운영 체제 버전이 너무 오래되었습니다. 설치하기 전에 업데이트해 주세요.",
        L"선택한 대상 폴더의 파일 시스템은 FAT32이며, 이 경우 단일 파일의 최대 크기가 4G로 제한됩니다. 이 "
        L"설정에서 실행하면 ZAV Uvized 시스템 오류가 발생할 수 있습니다. 파일 형식을 NTFS로 변경하는 것을 "
        L"권장합니다.",
        L"Tamber 설치 파일의 압축을 풀지 못했습니다. 공식 웹사이트에서 전체 설치 프로그램을 받은 후 다시 "
        L"시도해 주세요.",
        L"설치 프로그램을 다운로드하지 못했습니다. C 드라이브의 공간이 부족합니다.",
        L"그래픽 카드 드라이버가 오래되어 Elmora를 시작하지 못할 수 있습니다. 그래픽 카드 드라이버를 "
        L"업데이트해 주세요.",
        L"화면 해상도를 트루 컬러(32비트)로 설정해 주세요",
        L"공식 웹사이트에서 최신 설치 프로그램을 다운로드해 주세요.",
        L"이번 설치로 이전의 모든 앱과 데이터가 삭제됩니다. 데이터를 백업해 주세요",
        L"프로세서 정보 오류입니다. 설치 프로그램을 다시 시작해 주세요!",
        L"Tamber Zav Uvized를 설치할 수 없습니다. 이전 버전이 아직 실행 중이거나 설치 프로그램이 백신 "
        L"프로그램에 의해 잘못 차단되었을 수 있습니다. 작업 관리자에서 Tamber 프로세스를 모두 종료하거나 "
        L"백신 "
        L"프로그램을 종료한 후 다시 설치해 주세요.",
        kEnglishAuthority,
        {},
        {},
        {},
        L"설치할 ",
        L" 드라이브의 디스크 공간이 부족합니다. 최소 2GB의 디스크 공간을 확보해 주세요.",
        {},
        {},
    },
    // Japanese.
    {
        L"サーバーエラーです。しばらくしてからもう一度お試しください！",
        L"上書きインストール",
        L"ディスクの空き容量が不足しています。インストールの前に十分な空き容量を確保してください。",
        L"apkファイルをダウンロードしています…しばらくお待ちください",
        L"使用可能な物理メモリが不足しているため、現在の設定ではインストールできません",
        L"このCPUモデルは現在サポートされていないため、インストールを完了できません",
        L"オペレーティングシステムのバージョンが古すぎます。インストールの前に更新してください。",
        L"選択したインストール先フォルダーのファイルシステムはFAT32です。FAT32では1つのファイルの最大サイズが"
        L"4G"
        L"に制限されます。この設定で実行すると、ZAV "
        L"Uvizedのシステムエラーが発生する可能性があります。ファイル"
        L"形式をNTFSに変更することをお勧めします。",
        L"Tamberのインストールファイルを展開できませんでした。公式サイトから完全なインストーラーを入手して、"
        L"もう一度お試しください。",
        L"インストーラーのダウンロードに失敗しました。Cドライブの空き容量が不足しています。",
        L"グラフィックカードのドライバーが古いため、Elmoraを起動できない可能性があります。グラフィックカード"
        L"の"
        L"ドライバーを更新してください。",
        L"画面の解像度をTrue Color（32ビット）に設定してください",
        L"公式サイトから最新のインストーラーをダウンロードしてください。",
        L"今回のインストールにより、以前のアプリとデータはすべて削除されます。データをバックアップしてくださ"
        L"い",
        L"プロセッサ情報のエラーです。インストーラーを再起動してください！",
        L"Tamber Zav "
        L"Uvizedをインストールできませんでした。以前のバージョンがまだ実行中であるか、インストーラー"
        L"がウイルス対策ソフトによって誤ってブロックされている可能性があります。タスクマネージャーでTamberの"
        L"プロセスをすべて終了するか、ウイルス対策ソフトを終了してから、もう一度インストールしてください。",
        kEnglishAuthority,
        {},
        {},
        {},
        L"インストール先の",
        L"ドライブの空き容量が不足しています。2GB以上の空き容量を確保してください。",
        {},
        {},
    },
    // Vietnamese.
    {
        L"Lỗi máy chủ, vui lòng thử lại sau!",
        L"Cài đặt ghi đè",
        L"Không đủ dung lượng ổ đĩa, vui lòng giải phóng đủ dung lượng trước khi cài đặt.",
        L"Đang tải tệp apk... Vui lòng chờ",
        L"Không đủ bộ nhớ vật lý khả dụng để cài đặt với thiết lập đã cấu hình hiện tại",
        L"Mẫu CPU này hiện chưa được hỗ trợ, không thể hoàn tất cài đặt",
        L"Phiên bản hệ điều hành quá cũ, vui lòng cập nhật trước khi cài đặt.",
        L"Hệ thống tệp của thư mục đích đã chọn là FAT32, trong đó kích thước tối đa của một tệp bị giới hạn "
        L"ở 4G. "
        L"Chạy với thiết lập này có thể gây ra lỗi hệ thống ZAV Uvized. Bạn nên đổi định dạng tệp sang NTFS.",
        L"Giải nén bộ cài Tamber thất bại, vui lòng tải bộ cài đầy đủ từ trang web chính thức của chúng tôi "
        L"và "
        L"thử lại.",
        L"Tải bộ cài thất bại. Ổ đĩa C không đủ dung lượng.",
        L"Trình điều khiển card đồ họa của bạn đã cũ, có thể không khởi động được Elmora. Vui lòng cập nhật "
        L"trình "
        L"điều khiển card đồ họa.",
        L"Vui lòng đặt độ phân giải màn hình ở chế độ True Color (32 bit)",
        L"Vui lòng tải bộ cài mới nhất từ trang web chính thức của chúng tôi.",
        L"Lần cài đặt này sẽ xóa toàn bộ ứng dụng và dữ liệu trước đó. Hãy sao lưu dữ liệu của bạn",
        L"Lỗi thông tin bộ xử lý, vui lòng khởi động lại trình cài đặt!",
        L"Không thể cài đặt Tamber Zav Uvized. Điều này có thể xảy ra nếu phiên bản trước vẫn đang chạy hoặc "
        L"trình cài đặt bị phần mềm diệt virus chặn nhầm. Vui lòng kết thúc mọi tiến trình Tamber trong "
        L"Trình quản "
        L"lý tác vụ hoặc thoát phần mềm diệt virus rồi cài đặt lại.",
        kEnglishAuthority,
        {},
        {},
        {},
        L"Không đủ dung lượng trên ổ ",
        L" để thực hiện cài đặt. Vui lòng giải phóng ít nhất 2GB dung lượng ổ đĩa.",
        {},
        {},
    },
    // Russian.
    {
        L"Ошибка сервера, повторите попытку позже!",
        L"Установить поверх",
        L"Недостаточно места на диске. Освободите достаточно места перед установкой.",
        L"Загрузка файла apk... Пожалуйста, подождите",
        L"Недостаточно физической памяти для установки с текущими настройками",
        L"Эта модель процессора пока не поддерживается, установка не может быть завершена",
        L"Версия операционной системы слишком старая. Обновите её перед установкой.",
        L"Файловая система выбранной папки назначения — FAT32, в которой размер одного файла ограничен 4G. "
        L"Работа "
        L"с такой настройкой может вызвать системную ошибку ZAV Uvized. Рекомендуем сменить файловую систему "
        L"на "
        L"NTFS.",
        L"Не удалось распаковать установщик Tamber. Загрузите полный установщик с нашего официального сайта "
        L"и "
        L"повторите попытку.",
        L"Не удалось загрузить установщик: на диске C недостаточно места.",
        L"Драйвер видеокарты устарел, Elmora может не запуститься. Обновите драйвер видеокарты.",
        L"Установите для экрана режим True Color (32 бита)",
        L"Загрузите последнюю версию установщика с нашего официального сайта.",
        L"Эта установка удалит все прежние приложения и данные. Сделайте резервную копию данных",
        L"Ошибка сведений о процессоре, перезапустите установщик!",
        L"Не удалось установить Tamber Zav Uvized. Возможно, предыдущая версия ещё работает или установщик "
        L"ошибочно заблокирован антивирусом. Завершите все процессы Tamber в диспетчере задач или закройте "
        L"антивирус и повторите установку.",
        kEnglishAuthority,
        {},
        {},
        {},
        L"Недостаточно места на диске ",
        L" для установки. Освободите не менее 2 ГБ.",
        {},
        {},
    },
};

}  // namespace

// Works byte by byte on a copy and uses no locale, so the result never depends on the process
// locale. Only 'a' to 'z' change; for example "freeDisk1" becomes "FREEDISK1".
std::string PromptKeyUpper(std::string_view key) {
  std::string upper(key);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Both indexes are checked before the array is read, so the -1 from FallbackSlotOfKey or a row of
// 6 or more gives an empty view rather than a read outside kRows. Example: row 1, slot 16 gives
// the Chinese administrator text, while row 6, slot 16 gives empty.
std::wstring_view FallbackSlotText(int32_t row, int slot) {
  if (row < 0 || row >= kFallbackRowCount || slot < 0 || slot >= kFallbackSlotCount)
    return {};
  return kRows[row][slot];
}

// Upper-cases the key once, then compares it with each stored key in list order. The stored keys
// are already upper case, so "memsize", "MemSize" and "MEMSIZE" all reach slot 4. The slot is
// returned unchecked here; FallbackSlotText does the range check.
int FallbackSlotOfKey(std::string_view key) {
  const std::string upper = PromptKeyUpper(key);
  for (const KeySlot& entry : kKeySlots) {
    if (entry.key == upper)
      return entry.slot;
  }
  // Reached for any key that matches no entry, an empty key included.
  return -1;
}

// Chains the two lookups. A key without a slot returns empty before the row is used, so an unknown
// key is empty for every row, valid or not. Example: row 3 with "authority" gives slot 16 and then
// the shared English administrator text.
std::wstring_view FallbackPromptText(int32_t row, std::string_view key) {
  const int slot = FallbackSlotOfKey(key);
  return slot < 0 ? std::wstring_view() : FallbackSlotText(row, slot);
}

}  // namespace app::internal
