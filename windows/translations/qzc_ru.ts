<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>About QZC</source>
        <translation>О программе «Калькулятор QZ»</translation>
    </message>
    <message>
        <source>QZ calculator</source>
        <translation>Калькулятор QZ</translation>
    </message>
    <message>
        <source>Made by the QZ calculator makers, for patient players.</source>
        <translation>Создан авторами калькулятора QZ для терпеливых игроков.</translation>
    </message>
    <message>
        <source>Free software under the GNU General Public License, version 3 or later.</source>
        <translation>Свободная программа под Стандартной общественной лицензией GNU версии 3 или более поздней.</translation>
    </message>
    <message>
        <source>This program comes with ABSOLUTELY NO WARRANTY.</source>
        <translation>Программа поставляется БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>BreakConfirmation</name>
    <message>
        <source>Break running process ?</source>
        <translation>Прервать выполнение?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
</context>
<context>
    <name>Caption</name>
    <message>
        <source>Results: ( RN / CN = %1 / %2 )</source>
        <translation>Результаты: ( RN / CN = %1 / %2 )</translation>
    </message>
    <message>
        <source>Filtered: %1</source>
        <translation>Отфильтровано: %1</translation>
    </message>
    <message>
        <source>Task ( L = %1 / %2 )</source>
        <translation>Задача ( L = %1 / %2 )</translation>
    </message>
    <message>
        <source>Variants : %1</source>
        <translation>Варианты: %1</translation>
    </message>
    <message>
        <source>Clear at RN &gt; %1</source>
        <translation>Очищать при RN &gt; %1</translation>
    </message>
</context>
<context>
    <name>CardGridKeys</name>
    <message>
        <source>Adds %1 to the task</source>
        <translation>Добавляет %1 в задачу</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source> (error code %1)</source>
        <translation> (код ошибки %1)</translation>
    </message>
</context>
<context>
    <name>FilterDialog</name>
    <message>
        <source>Filtering Settings</source>
        <translation>Настройки фильтра</translation>
    </message>
    <message>
        <source>Generation mode</source>
        <translation>Режим генерации</translation>
    </message>
    <message>
        <source>Shuffling depth:</source>
        <translation>Глубина перемешивания:</translation>
    </message>
    <message>
        <source>The Directed mode does not shuffle: the depth does not apply</source>
        <translation>Направленный режим не перемешивает: глубина не применяется</translation>
    </message>
    <message>
        <source>L(F) filtering threshold</source>
        <translation>Порог фильтра L(F)</translation>
    </message>
    <message>
        <source>Static / Mobile elements &amp;&amp; Hexagramms</source>
        <translation>Статичные / подвижные элементы и гексаграммы</translation>
    </message>
    <message>
        <source>Hex Balance</source>
        <translation>Баланс гексаграмм</translation>
    </message>
    <message>
        <source>line%1</source>
        <translation>л.%1</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>снять</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>search in SM-pattern</source>
        <translation>поиск по SM-шаблону</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«%1» — не целое число</translation>
    </message>
</context>
<context>
    <name>HexTable</name>
    <message>
        <source>Hex Table</source>
        <translation>Таблица гексаграмм</translation>
    </message>
    <message>
        <source>Hex Table  (Hex #%1)</source>
        <translation>Таблица гексаграмм (гексаграмма #%1)</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <source>The language of the windows; a choice is applied at once and kept for the next start</source>
        <translation>Язык окон программы; выбор применяется сразу и сохраняется до следующего запуска</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>QZ calculator v%1</source>
        <translation>Калькулятор QZ v%1</translation>
    </message>
    <message>
        <source>While working: the pace, the time run and the sizes of the logs</source>
        <translation>Во время работы: темп, время работы и размеры журналов</translation>
    </message>
    <message>
        <source>Save result...</source>
        <translation>Сохранить результат...</translation>
    </message>
    <message>
        <source>Save all results...</source>
        <translation>Сохранить все результаты...</translation>
    </message>
    <message>
        <source>Cards</source>
        <translation>Карты</translation>
    </message>
    <message>
        <source>Filtering Settings</source>
        <translation>Настройки фильтра</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>delete selected</source>
        <translation>Удалить выделенное</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>step</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Start drawing chains, or stop the Run (F5)</source>
        <translation>Начать генерацию цепочек или остановить прогон (F5)</translation>
    </message>
    <message>
        <source>Draw until one chain converges, once (F6)</source>
        <translation>Генерировать, пока не сойдётся одна цепочка, один раз (F6)</translation>
    </message>
    <message>
        <source>Clear Task</source>
        <translation>Очистить задачу</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Autosave:</source>
        <translation>Автосохранение:</translation>
    </message>
    <message>
        <source>all</source>
        <translation>все</translation>
    </message>
    <message>
        <source>filtered</source>
        <translation>отфильтрованные</translation>
    </message>
    <message>
        <source>Clear Results</source>
        <translation>Очистить результаты</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>O&amp;ptions</source>
        <translation>&amp;Параметры</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Спр&amp;авка</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>
The settings start from the defaults; at Quit the file is kept as %1</source>
        <translation>
Настройки начинаются со значений по умолчанию; при выходе файл будет сохранён как %1</translation>
    </message>
    <message>
        <source>
The settings were not saved</source>
        <translation>
Настройки не сохранены</translation>
    </message>
    <message>
        <source>The task is written in the %1 notation, and %2 means nothing in either notation.
%3</source>
        <translation>Задача записана в нотации %1, а %2 ничего не означает ни в одной из нотаций.
%3</translation>
    </message>
    <message>
        <source>The task is written in the %1 notation, and %2 mean nothing in either notation.
%3</source>
        <translation>Задача записана в нотации %1, а %2 ничего не означают ни в одной из нотаций.
%3</translation>
    </message>
    <message>
        <source>The task is written in the %1 notation; it is read in the %2 notation as &quot;%3&quot;.</source>
        <translation>Задача записана в нотации %1; в нотации %2 она читается как «%3».</translation>
    </message>
    <message>
        <source>Save Task</source>
        <translation>Сохранить задачу</translation>
    </message>
    <message>
        <source>Save result #%1</source>
        <translation>Сохранить результат #%1</translation>
    </message>
    <message>
        <source>Save all results</source>
        <translation>Сохранить все результаты</translation>
    </message>
    <message>
        <source>The task is empty: no token of the notation in use was found.</source>
        <translation>Задача пуста: не найдено ни одного знака текущей нотации.</translation>
    </message>
    <message>
        <source>The task holds the card %1 twice; a chain holds each card once.</source>
        <translation>В задаче дважды стоит карта %1; в цепочке каждая карта встречается один раз.</translation>
    </message>
    <message>
        <source>.
Nothing runs while they are one file.</source>
        <translation>.
Пока это один файл, ничего не запускается.</translation>
    </message>
    <message>
        <source>Task files (*.qzt)</source>
        <translation>Файлы задач (*.qzt)</translation>
    </message>
    <message>
        <source>Saved results (*.txt)</source>
        <translation>Сохранённые результаты (*.txt)</translation>
    </message>
    <message>
        <source>Logs (*.log)</source>
        <translation>Журналы (*.log)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Stop the Run and quit?</source>
        <translation>Остановить прогон и выйти?</translation>
    </message>
    <message>
        <source>The task is empty: nothing runs until the card keys or Open give one.</source>
        <translation>Задача пуста: прогон не начнётся, пока задача не набрана клавишами карт или не открыта из файла.</translation>
    </message>
    <message>
        <source>The task is not complete: nothing runs until every card of it is placed.</source>
        <translation>Задача не закончена: прогон не начнётся, пока в ней не расставлены все карты.</translation>
    </message>
</context>
<context>
    <name>ModeNames</name>
    <message>
        <source>Random</source>
        <translation>Случайный</translation>
    </message>
    <message>
        <source>Directed</source>
        <translation>Направленный</translation>
    </message>
    <message>
        <source>One</source>
        <translation>Одно</translation>
    </message>
    <message>
        <source>Many</source>
        <translation>Много</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>1. Defs:</source>
        <translation>1. Нотация:</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>2. Sympathies \ Valencies</source>
        <translation>2. Симпатии и валентности</translation>
    </message>
    <message>
        <source>Valencies to lines</source>
        <translation>Валентности по линиям</translation>
    </message>
    <message>
        <source>3. Results output:</source>
        <translation>3. Вывод результатов:</translation>
    </message>
    <message>
        <source>mark transits by &quot;&lt;&quot;, &quot;&gt;&quot;</source>
        <translation>отмечать транзиты знаками «&lt;», «&gt;»</translation>
    </message>
    <message>
        <source>mark static elements by:</source>
        <translation>отмечать статичные элементы:</translation>
    </message>
    <message>
        <source>delete spaces</source>
        <translation>удалять пробелы</translation>
    </message>
    <message>
        <source>Clear at RN &gt; </source>
        <translation>Очищать при RN &gt; </translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Unassigned: %1</source>
        <translation>Не назначено: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«%1» — не целое число</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>PatternEditor</name>
    <message>
        <source>clear</source>
        <translation>снять</translation>
    </message>
    <message>
        <source>set</source>
        <translation>задать</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Calculating variants. Please, stand by...</source>
        <translation>Расчёт вариантов. Подождите, пожалуйста...</translation>
    </message>
    <message>
        <source>Break</source>
        <translation>Прервать</translation>
    </message>
</context>
<context>
    <name>ResultCanvas</name>
    <message>
        <source>Select a result in a list to draw it here.</source>
        <translation>Выберите результат в списке, чтобы нарисовать его здесь.</translation>
    </message>
</context>
<context>
    <name>ResultPictureText</name>
    <message>
        <source>Chain: %1 cards, %2 static (shaded), %3 mobile; fold segments end at the transits (green)</source>
        <translation>Цепочка: карт — %1, статичных — %2 (затенены), подвижных — %3; отрезки свёртки кончаются на транзитах (зелёные)</translation>
    </message>
    <message>
        <source>No step: the chain does not fold.</source>
        <translation>Шагов нет: цепочка не сворачивается.</translation>
    </message>
    <message numerus="yes">
        <source>After step %1 of %1: %2 cards left%3.</source>
        <translation>
            <numerusform>После шага %1 из %1: осталась %2 карта%3.</numerusform>
            <numerusform>После шага %1 из %1: осталось %2 карты%3.</numerusform>
            <numerusform>После шага %1 из %1: осталось %2 карт%3.</numerusform>
        </translation>
    </message>
    <message>
        <source>, the chain converged</source>
        <translation>, цепочка сошлась</translation>
    </message>
    <message>
        <source>Step %1 of %2: %3 between %4 and %5, %4 removed%6.</source>
        <translation>Шаг %1 из %2: %3 между %4 и %5, %4 убрана%6.</translation>
    </message>
    <message>
        <source>, %1 becomes a transit</source>
        <translation>, %1 становится транзитом</translation>
    </message>
    <message>
        <source>Whole fold, a row per step: removed (red), middle (blue), right card (green when a transit); L(F) = %1</source>
        <translation>Вся свёртка, по строке на шаг: убранная (красная), средняя (синяя), правая карта (зелёная, если транзит); L(F) = %1</translation>
    </message>
    <message>
        <source>No hexagrams: the line assignment is incomplete.</source>
        <translation>Гексаграмм нет: назначение линий не завершено.</translation>
    </message>
    <message>
        <source>No second set: the balancing failed.</source>
        <translation>Второго набора нет: балансировка не удалась.</translation>
    </message>
    <message>
        <source>Red dot: a changeable line (its second rank&apos;s card is static).</source>
        <translation>Красная точка: изменчивая линия (карта её второго достоинства статична).</translation>
    </message>
    <message>
        <source>Result %1   L(F) = %2   %3</source>
        <translation>Результат %1   L(F) = %2   %3</translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>The result drawn: the one selected in the list of all results or the filtered one</source>
        <translation>Нарисованный результат: выбранный в списке всех или отфильтрованных результатов</translation>
    </message>
    <message>
        <source>The whole chain, before the first step (Home)</source>
        <translation>Вся цепочка до первого шага (Home)</translation>
    </message>
    <message>
        <source>One step back (Left arrow on the slider)</source>
        <translation>На шаг назад (стрелка влево на ползунке)</translation>
    </message>
    <message>
        <source>The fold step shown; arrow keys, Page Up/Down, Home and End move it</source>
        <translation>Показанный шаг свёртки; его меняют стрелки, Page Up/Down, Home и End</translation>
    </message>
    <message>
        <source>One step on (Right arrow on the slider)</source>
        <translation>На шаг вперёд (стрелка вправо на ползунке)</translation>
    </message>
    <message>
        <source>The chain after the last step (End)</source>
        <translation>Цепочка после последнего шага (End)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copy the drawing to the clipboard as an image</source>
        <translation>Скопировать рисунок в буфер обмена как изображение</translation>
    </message>
    <message>
        <source>Save PNG...</source>
        <translation>В PNG...</translation>
    </message>
    <message>
        <source>Save the drawing as a PNG image</source>
        <translation>Сохранить рисунок как изображение PNG</translation>
    </message>
    <message>
        <source>Save SVG...</source>
        <translation>В SVG...</translation>
    </message>
    <message>
        <source>Save the drawing as an SVG image</source>
        <translation>Сохранить рисунок как изображение SVG</translation>
    </message>
    <message>
        <source>The step shown in the middle row of the drawing</source>
        <translation>Шаг, показанный в средней строке рисунка</translation>
    </message>
    <message>
        <source>Click a row of the whole fold to show that step</source>
        <translation>Щёлкните строку всей свёртки, чтобы показать этот шаг</translation>
    </message>
    <message>
        <source>&amp;Result</source>
        <translation>&amp;Результат</translation>
    </message>
    <message>
        <source>Show or hide the drawing of the selected result</source>
        <translation>Показать или скрыть рисунок выбранного результата</translation>
    </message>
    <message>
        <source>The selected line belongs to no result</source>
        <translation>Выбранная строка не относится ни к одному результату</translation>
    </message>
    <message>
        <source>No result selected</source>
        <translation>Результат не выбран</translation>
    </message>
    <message>
        <source>Result %1  L(F) = %2</source>
        <translation>Результат %1  L(F) = %2</translation>
    </message>
    <message>
        <source>Result %1</source>
        <translation>Результат %1</translation>
    </message>
    <message>
        <source>Save the drawing as SVG</source>
        <translation>Сохранить рисунок как SVG</translation>
    </message>
    <message>
        <source>Save the drawing as PNG</source>
        <translation>Сохранить рисунок как PNG</translation>
    </message>
    <message>
        <source>SVG images (*.svg)</source>
        <translation>Изображения SVG (*.svg)</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Изображения PNG (*.png)</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Не удалось записать %1</translation>
    </message>
</context>
<context>
    <name>ResultsDatabase</name>
    <message>
        <source>Results database</source>
        <translation>База результатов</translation>
    </message>
    <message>
        <source>Results databases (*.db *.sqlite)</source>
        <translation>Базы результатов (*.db *.sqlite)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>
The results are not stored in the database any more.</source>
        <translation>
Результаты больше не сохраняются в базе.</translation>
    </message>
    <message>
        <source>Store every result of a Run or step in a database file as well</source>
        <translation>Сохранять каждый результат прогона или шага также в файле базы данных</translation>
    </message>
    <message>
        <source>&amp;No results database</source>
        <translation>&amp;Отключить базу результатов</translation>
    </message>
    <message>
        <source>Results &amp;database...</source>
        <translation>База &amp;результатов...</translation>
    </message>
    <message>
        <source>Results &amp;database (%1)...</source>
        <translation>База &amp;результатов (%1)...</translation>
    </message>
    <message>
        <source>
The results are not stored in a database.</source>
        <translation>
Результаты не сохраняются в базе.</translation>
    </message>
    <message>
        <source>
The results go on being stored in %1.</source>
        <translation>
Результаты по-прежнему сохраняются в %1.</translation>
    </message>
    <message>
        <source>Database: %1</source>
        <translation>База: %1</translation>
    </message>
    <message>
        <source>Store only &amp;filtered results</source>
        <translation>Сохранять только &amp;отфильтрованные результаты</translation>
    </message>
    <message>
        <source>Store only the results that pass the filter in the database; its runs table still counts every result</source>
        <translation>Сохранять в базе только результаты, прошедшие фильтр; таблица прогонов по-прежнему учитывает все результаты</translation>
    </message>
    <message>
        <source>Database: %1 (filtered results only)</source>
        <translation>База: %1 (только отфильтрованные результаты)</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>the results database could not be opened: the error</comment>
        <translation>Не удалось открыть базу результатов:
%1</translation>
    </message>
</context>
<context>
    <name>RunStatus</name>
    <message>
        <source>%1 %2 MB</source>
        <translation>%1 %2 МБ</translation>
    </message>
    <message>
        <source>Listing placements: %1</source>
        <translation>Перечисление размещений: %1</translation>
    </message>
    <message>
        <source>Running %1</source>
        <translation>Время работы %1</translation>
    </message>
    <message>
        <source>%1 tries/s</source>
        <translation>попыток/с: %1</translation>
    </message>
    <message>
        <source>%1 results/s</source>
        <translation>результатов/с: %1</translation>
    </message>
    <message>
        <source>Stopped after %1: %2 tries, %3 results, seed %4</source>
        <translation>Остановлено, время работы %1: попыток — %2, результатов — %3, начальное число %4</translation>
    </message>
    <message>
        <source>Stopped after %1: %2 directed trials, %3 results, seed %4</source>
        <translation>Остановлено через %1: направленных проб — %2, результатов — %3, зерно %4</translation>
    </message>
    <message>
        <source>Directed with no filter condition: drawn as Random</source>
        <translation>Направленный режим без условий фильтра: генерация как в случайном</translation>
    </message>
    <message>
        <source>%1 directed trials/s</source>
        <translation>%1 направленных проб/с</translation>
    </message>
    <message numerus="yes">
        <source>%1 directed trials</source>
        <translation>
            <numerusform>%1 направленная проба</numerusform>
            <numerusform>%1 направленные пробы</numerusform>
            <numerusform>%1 направленных проб</numerusform>
        </translation>
    </message>
    <message>
        <source>seed %1</source>
        <translation>начальное число %1</translation>
    </message>
    <message>
        <source>Listing placements: %1 of %2</source>
        <translation>Перечисление размещений: %1 из %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 tries</source>
        <translation>
            <numerusform>%1 попытка</numerusform>
            <numerusform>%1 попытки</numerusform>
            <numerusform>%1 попыток</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 results</source>
        <translation>
            <numerusform>%1 результат</numerusform>
            <numerusform>%1 результата</numerusform>
            <numerusform>%1 результатов</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatisticsView</name>
    <message>
        <source>L(F)</source>
        <translation>L(F)</translation>
    </message>
    <message>
        <source>Results by L(F), the number of transits</source>
        <translation>Результаты по L(F), числу транзитов</translation>
    </message>
    <message>
        <source>Tries</source>
        <translation>Попытки</translation>
    </message>
    <message>
        <source>Converged chains by the tries drawn since the previous converged chain (powers of two)</source>
        <translation>Сошедшиеся цепочки по числу попыток после предыдущей сошедшейся цепочки (степени двойки)</translation>
    </message>
    <message>
        <source>Hexagrams</source>
        <translation>Гексаграммы</translation>
    </message>
    <message>
        <source>How often each suit had each hexagram, in the cells of the hex table</source>
        <translation>Как часто каждая масть давала каждую гексаграмму, в клетках таблицы гексаграмм</translation>
    </message>
    <message>
        <source>Static elements</source>
        <translation>Статичные элементы</translation>
    </message>
    <message>
        <source>The share of the results in which each card was a static element</source>
        <translation>Доля результатов, в которых каждая карта была статичным элементом</translation>
    </message>
    <message>
        <source>Rejections</source>
        <translation>Отсев</translation>
    </message>
    <message>
        <source>How often each switched-on filter condition rejected a result</source>
        <translation>Как часто каждое включённое условие фильтра отсеивало результат</translation>
    </message>
    <message>
        <source>Export the chart as PNG</source>
        <translation>Экспорт диаграммы в PNG</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Изображения PNG (*.png)</translation>
    </message>
    <message>
        <source>Export the chart as SVG</source>
        <translation>Экспорт диаграммы в SVG</translation>
    </message>
    <message>
        <source>SVG drawings (*.svg)</source>
        <translation>Рисунки SVG (*.svg)</translation>
    </message>
    <message>
        <source>Export the statistics as CSV</source>
        <translation>Экспорт статистики в CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>He&amp;xagram set:</source>
        <translation>&amp;Набор гексаграмм:</translation>
    </message>
    <message>
        <source>H (first set)</source>
        <translation>H (первый набор)</translation>
    </message>
    <message>
        <source>H2 (second set)</source>
        <translation>H2 (второй набор)</translation>
    </message>
    <message>
        <source>The hexagrams of the H line, or of the H2 line of the results that have a second set</source>
        <translation>Гексаграммы строки H или строки H2 у результатов со вторым набором</translation>
    </message>
    <message>
        <source>Export P&amp;NG...</source>
        <translation>Экспорт P&amp;NG...</translation>
    </message>
    <message>
        <source>Save the chart shown as a PNG image</source>
        <translation>Сохранить показанную диаграмму как изображение PNG</translation>
    </message>
    <message>
        <source>Export SV&amp;G...</source>
        <translation>Экспорт SV&amp;G...</translation>
    </message>
    <message>
        <source>Save the chart shown as an SVG drawing</source>
        <translation>Сохранить показанную диаграмму как рисунок SVG</translation>
    </message>
    <message>
        <source>Export &amp;CSV...</source>
        <translation>Экспорт &amp;CSV...</translation>
    </message>
    <message>
        <source>Save the numbers of every chart as CSV (UTF-8): chart,row,column,count</source>
        <translation>Сохранить числа всех диаграмм в CSV (UTF-8): chart,row,column,count</translation>
    </message>
    <message>
        <source>&amp;Statistics</source>
        <translation>&amp;Статистика</translation>
    </message>
    <message>
        <source>Show or hide the charts of the run&apos;s statistics</source>
        <translation>Показать или скрыть диаграммы статистики прогона</translation>
    </message>
    <message numerus="yes">
        <source>%1 results since &quot;Clear Results&quot;, %2 passed the filter</source>
        <translation>
            <numerusform>%1 результат с нажатия «Очистить результаты», прошли фильтр: %2</numerusform>
            <numerusform>%1 результата с нажатия «Очистить результаты», прошли фильтр: %2</numerusform>
            <numerusform>%1 результатов с нажатия «Очистить результаты», прошли фильтр: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %1 converged chains, %2 tries each on average</source>
        <translation>
            <numerusform>; %1 сошедшаяся цепочка, в среднем %2 попытки на каждую</numerusform>
            <numerusform>; %1 сошедшиеся цепочки, в среднем %2 попытки на каждую</numerusform>
            <numerusform>; %1 сошедшихся цепочек, в среднем %2 попытки на каждую</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; Directed: %1 hits, %2 directed trials each on average, ending of %3 cards</source>
        <translation>
            <numerusform>; направленный режим: %1 находка, в среднем %2 направленных проб на каждую, перебор последних карт: %3</numerusform>
            <numerusform>; направленный режим: %1 находки, в среднем %2 направленных проб на каждую, перебор последних карт: %3</numerusform>
            <numerusform>; направленный режим: %1 находок, в среднем %2 направленных проб на каждую, перебор последних карт: %3</numerusform>
        </translation>
    </message>
    <message>
        <source>The chart could not be written to %1</source>
        <translation>Не удалось записать диаграмму в %1</translation>
    </message>
    <message>
        <source>The charts of the results since the last &quot;Clear Results&quot;; Ctrl+Tab moves between them, Alt+1 to Alt+5 show one</source>
        <translation>Диаграммы результатов с последнего нажатия «Очистить результаты»; Ctrl+Tab переключает их, Alt+1 — Alt+5 показывают одну из них</translation>
    </message>
    <message>
        <source>%1 (Alt+%2)</source>
        <translation>%1 (Alt+%2)</translation>
    </message>
</context>
<context>
    <name>StatsChartText</name>
    <message>
        <source>L(F): results by the number of transits</source>
        <translation>L(F): результаты по числу транзитов</translation>
    </message>
    <message numerus="yes">
        <source>%1 results</source>
        <translation>
            <numerusform>%1 результат</numerusform>
            <numerusform>%1 результата</numerusform>
            <numerusform>%1 результатов</numerusform>
        </translation>
    </message>
    <message>
        <source>, mean L(F) %1</source>
        <translation>, среднее L(F) %1</translation>
    </message>
    <message numerus="yes">
        <source>L(F) = %1: %2 results (%3)</source>
        <translation>
            <numerusform>L(F) = %1: %2 результат (%3)</numerusform>
            <numerusform>L(F) = %1: %2 результата (%3)</numerusform>
            <numerusform>L(F) = %1: %2 результатов (%3)</numerusform>
        </translation>
    </message>
    <message>
        <source>Tries per converged chain</source>
        <translation>Попытки на сошедшуюся цепочку</translation>
    </message>
    <message>
        <source>tries from one converged chain to the next</source>
        <translation>попытки от одной сошедшейся цепочки до следующей</translation>
    </message>
    <message numerus="yes">
        <source>%1 converged chains</source>
        <translation>
            <numerusform>%1 сошедшаяся цепочка</numerusform>
            <numerusform>%1 сошедшиеся цепочки</numerusform>
            <numerusform>%1 сошедшихся цепочек</numerusform>
        </translation>
    </message>
    <message>
        <source>, mean %1 tries (min %2, max %3)</source>
        <translation>, в среднем %1 попытки (мин. %2, макс. %3)</translation>
    </message>
    <message numerus="yes">
        <source>%1 tries: %2 chains (%3)</source>
        <translation>
            <numerusform>Попыток %1: %2 цепочка (%3)</numerusform>
            <numerusform>Попыток %1: %2 цепочки (%3)</numerusform>
            <numerusform>Попыток %1: %2 цепочек (%3)</numerusform>
        </translation>
    </message>
    <message>
        <source>Rejections by filter condition</source>
        <translation>Отсев по условиям фильтра</translation>
    </message>
    <message numerus="yes">
        <source>%1 results, %2 passed the filter</source>
        <translation>
            <numerusform>%1 результат, прошли фильтр: %2</numerusform>
            <numerusform>%1 результата, прошли фильтр: %2</numerusform>
            <numerusform>%1 результатов, прошли фильтр: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>a result failing several conditions counts for each</source>
        <translation>результат, не прошедший несколько условий, учтён в каждом</translation>
    </message>
    <message>
        <source>L(F) limit</source>
        <translation>предел L(F)</translation>
    </message>
    <message>
        <source>static/mobile pattern</source>
        <translation>шаблон статичных/подвижных</translation>
    </message>
    <message>
        <source>hex balance</source>
        <translation>баланс гексаграмм</translation>
    </message>
    <message numerus="yes">
        <source>%1: rejected %2 results (%3)</source>
        <translation>
            <numerusform>%1: отсеян %2 результат (%3)</numerusform>
            <numerusform>%1: отсеяно %2 результата (%3)</numerusform>
            <numerusform>%1: отсеяно %2 результатов (%3)</numerusform>
        </translation>
    </message>
    <message>
        <source>any (not passed)</source>
        <translation>любое (не прошли)</translation>
    </message>
    <message numerus="yes">
        <source>Not passed: %1 results (%2)</source>
        <translation>
            <numerusform>Не прошли: %1 результат (%2)</numerusform>
            <numerusform>Не прошли: %1 результата (%2)</numerusform>
            <numerusform>Не прошли: %1 результатов (%2)</numerusform>
        </translation>
    </message>
    <message>
        <source>Hexagrams %1 per suit (cells in the order of the hex table)</source>
        <translation>Гексаграммы %1 по мастям (клетки в порядке таблицы гексаграмм)</translation>
    </message>
    <message numerus="yes">
        <source>%1 results with a second set</source>
        <translation>
            <numerusform>%1 результат со вторым набором</numerusform>
            <numerusform>%1 результата со вторым набором</numerusform>
            <numerusform>%1 результатов со вторым набором</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 results with hexagram lines</source>
        <translation>
            <numerusform>%1 результат с линиями гексаграмм</numerusform>
            <numerusform>%1 результата с линиями гексаграмм</numerusform>
            <numerusform>%1 результатов с линиями гексаграмм</numerusform>
        </translation>
    </message>
    <message>
        <source>; rows: lower trigram, columns: upper trigram</source>
        <translation>; строки: нижняя триграмма, столбцы: верхняя триграмма</translation>
    </message>
    <message numerus="yes">
        <source>%1(%2) = #%3: %4 results (%5)</source>
        <translation>
            <numerusform>%1(%2) = #%3: %4 результат (%5)</numerusform>
            <numerusform>%1(%2) = #%3: %4 результата (%5)</numerusform>
            <numerusform>%1(%2) = #%3: %4 результатов (%5)</numerusform>
        </translation>
    </message>
    <message>
        <source>Static elements: share of the results in which each card is static</source>
        <translation>Статичные элементы: доля результатов, в которых карта статична</translation>
    </message>
    <message numerus="yes">
        <source>%1 static in %2 of %3 results (%4)</source>
        <translation>
            <numerusform>%1 статична в %2 из %3 результата (%4)</numerusform>
            <numerusform>%1 статична в %2 из %3 результатов (%4)</numerusform>
            <numerusform>%1 статична в %2 из %3 результатов (%4)</numerusform>
        </translation>
    </message>
    <message>
        <source>Tries</source>
        <translation>Попытки</translation>
    </message>
    <message>
        <source>Hexagrams H2</source>
        <translation>Гексаграммы H2</translation>
    </message>
    <message>
        <source>Hexagrams H</source>
        <translation>Гексаграммы H</translation>
    </message>
    <message>
        <source>Static elements</source>
        <translation>Статичные элементы</translation>
    </message>
    <message>
        <source>Rejections</source>
        <translation>Отсев</translation>
    </message>
</context>
<context>
    <name>ToolTips</name>
    <message>
        <source>The filters in force; Change sets them</source>
        <translation>Действующие фильтры; задаются кнопкой «Изменить»</translation>
    </message>
    <message>
        <source>How many placements the task&apos;s segments have, counted when they were last listed</source>
        <translation>Сколько размещений у отрезков задачи, по последнему перечислению</translation>
    </message>
    <message>
        <source>Opens the filter settings</source>
        <translation>Открывает настройки фильтра</translation>
    </message>
    <message>
        <source>The task, built with the card keys; select tokens here to delete them</source>
        <translation>Задача, набранная клавишами карт; выделите здесь элементы, чтобы удалить их</translation>
    </message>
    <message>
        <source>Deletes the tokens the selection in the task touches</source>
        <translation>Удаляет элементы задачи, которых касается выделение</translation>
    </message>
    <message>
        <source>Empties the task</source>
        <translation>Очищает задачу</translation>
    </message>
    <message>
        <source>Every result, the newest on top; right-click a result to save it</source>
        <translation>Все результаты, новые сверху; щёлкните результат правой кнопкой, чтобы сохранить его</translation>
    </message>
    <message>
        <source>The results that passed the filters, the newest on top; right-click a result to save it</source>
        <translation>Результаты, прошедшие фильтры, новые сверху; щёлкните результат правой кнопкой, чтобы сохранить его</translation>
    </message>
    <message>
        <source>Empties both lists by themselves when they pass this many results</source>
        <translation>Сам очищает оба списка, когда в них становится больше результатов, чем это число</translation>
    </message>
    <message>
        <source>Writes every result to results.log</source>
        <translation>Записывает каждый результат в results.log</translation>
    </message>
    <message>
        <source>Writes the filtered results to resultsf.log</source>
        <translation>Записывает отфильтрованные результаты в resultsf.log</translation>
    </message>
    <message>
        <source>Empties both lists and sets RN, CN and Filtered to zero</source>
        <translation>Очищает оба списка и обнуляет RN, CN и счётчик отфильтрованных</translation>
    </message>
    <message>
        <source>How chains are drawn</source>
        <translation>Как генерируются цепочки</translation>
    </message>
    <message>
        <source>One placement of the segments for the whole run, or a new one for each tick</source>
        <translation>Одно размещение отрезков на весь прогон или новое на каждый такт</translation>
    </message>
    <message>
        <source>Random exchanges of two cards before each try</source>
        <translation>Случайные обмены двух карт перед каждой попыткой</translation>
    </message>
    <message>
        <source>Passes only the results whose L(F) is at most the threshold</source>
        <translation>Пропускает только результаты с L(F) не выше порога</translation>
    </message>
    <message>
        <source>The largest L(F) that passes</source>
        <translation>Наибольшее проходящее L(F)</translation>
    </message>
    <message>
        <source>Passes only the results whose static and mobile cards fit the pattern</source>
        <translation>Пропускает только результаты, чьи статичные и подвижные карты подходят к шаблону</translation>
    </message>
    <message>
        <source>Click: either, must be static, must be mobile, in turn</source>
        <translation>Щелчок по очереди: любая, обязательно статичная, обязательно подвижная</translation>
    </message>
    <message>
        <source>Click a bar or a circle to change its card as a click on the card does</source>
        <translation>Щёлкните черту или кружок, чтобы изменить его карту, как щелчком по карте</translation>
    </message>
    <message>
        <source>Picks a hexagram in the hex table and sets the cards of its lines</source>
        <translation>Выбирает гексаграмму в таблице гексаграмм и задаёт карты её линий</translation>
    </message>
    <message>
        <source>Sets every card of this suit back to either</source>
        <translation>Возвращает всем картам этой масти значение «любая»</translation>
    </message>
    <message>
        <source>Turns each converged chain into the renamed chains that fit the pattern</source>
        <translation>Превращает каждую сошедшуюся цепочку в переименованные цепочки, подходящие к шаблону</translation>
    </message>
    <message>
        <source>Passes only the results balanced at the ticked lines</source>
        <translation>Пропускает только результаты, сбалансированные на отмеченных линиях</translation>
    </message>
    <message>
        <source>This line must be balanced</source>
        <translation>Эта линия должна быть сбалансирована</translation>
    </message>
    <message>
        <source>Unticks every line</source>
        <translation>Снимает отметки со всех линий</translation>
    </message>
    <message>
        <source>Closes the filter settings</source>
        <translation>Закрывает настройки фильтра</translation>
    </message>
    <message>
        <source>Click a hexagram to pick it</source>
        <translation>Щёлкните гексаграмму, чтобы выбрать её</translation>
    </message>
    <message>
        <source>Stops listing the placements</source>
        <translation>Останавливает перечисление размещений</translation>
    </message>
    <message>
        <source>Closes this box</source>
        <translation>Закрывает это окно</translation>
    </message>
    <message>
        <source>The letters in use; changed only in the settings file</source>
        <translation>Используемые буквы; меняются только в файле настроек</translation>
    </message>
    <message>
        <source>Ranks 6 to ace and the default line assignment</source>
        <translation>Достоинства от 6 до туза и назначение линий по умолчанию</translation>
    </message>
    <message>
        <source>The ranks in use</source>
        <translation>Используемые достоинства</translation>
    </message>
    <message>
        <source>Which rank decides each hexagram line</source>
        <translation>Какое достоинство определяет каждую линию гексаграммы</translation>
    </message>
    <message>
        <source>Uses this rank in the deck</source>
        <translation>Включает это достоинство в колоду</translation>
    </message>
    <message>
        <source>The suits are always all four</source>
        <translation>Мастей всегда все четыре</translation>
    </message>
    <message>
        <source>Drag onto a cell, or click and then click a cell</source>
        <translation>Перетащите на клетку или щёлкните, а затем щёлкните клетку</translation>
    </message>
    <message>
        <source>Drop onto a cell</source>
        <translation>Отпустите над клеткой</translation>
    </message>
    <message>
        <source>Drop or place a rank here: left the rank that decides the line, right the one that can change it</source>
        <translation>Положите сюда достоинство: слева — определяющее линию, справа — способное её изменить</translation>
    </message>
    <message>
        <source>Drop or place a rank here to unassign it</source>
        <translation>Положите сюда достоинство, чтобы снять назначение</translation>
    </message>
    <message>
        <source>Marks each fold segment between &quot;&lt;&quot; and &quot;&gt;&quot;</source>
        <translation>Отмечает каждый отрезок свёртки знаками &quot;&lt;&quot; и &quot;&gt;&quot;</translation>
    </message>
    <message>
        <source>Marks the static cards of the chain</source>
        <translation>Отмечает статичные карты цепочки</translation>
    </message>
    <message>
        <source>As in 7d!</source>
        <translation>Как в 7б!</translation>
    </message>
    <message>
        <source>As in [7d]</source>
        <translation>Как в [7б]</translation>
    </message>
    <message>
        <source>Writes the chain without blanks between the cards</source>
        <translation>Записывает цепочку без пробелов между картами</translation>
    </message>
    <message>
        <source>The number of results after which the lists are emptied</source>
        <translation>Число результатов, после которого списки очищаются</translation>
    </message>
    <message>
        <source>Breaks it</source>
        <translation>Прерывает его</translation>
    </message>
    <message>
        <source>Lets it go on</source>
        <translation>Позволяет продолжить</translation>
    </message>
    <message>
        <source>Keeps the changed options and closes the window</source>
        <translation>Сохраняет изменённые параметры и закрывает окно</translation>
    </message>
    <message>
        <source>Puts the options back as they were and closes the window</source>
        <translation>Возвращает прежние параметры и закрывает окно</translation>
    </message>
</context>
<context>
    <name>WindowHooks</name>
    <message>
        <source>QZ calculator</source>
        <translation>Калькулятор QZ</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Закрыть без сохранения</translation>
    </message>
</context>
</TS>
