// The pages' words: each English text looked up in the word list of the reader's language (built
// from the same catalogues as the programs'), the language chosen from the phone's own languages
// or the reader's choice, which the phone remembers.
"use strict";

const Words = (() => {
  const chosenKey = "zanytales-language";
  let list = null; // null: English, the source texts themselves

  function lookUp(key) {
    return list !== null && Object.hasOwn(list.texts, key) ? list.texts[key] : undefined;
  }

  // `english` in the reader's language.
  function tr(english) {
    const found = lookUp(english);
    return typeof found === "string" && found !== "" ? found : english;
  }

  // `english` told apart from the same English in another `context`.
  function trc(context, english) {
    const found = lookUp(`${context}\u0004${english}`);
    return typeof found === "string" && found !== "" ? found : english;
  }

  // The text for `count` things, in the plural form the reader's language uses for that count.
  function trn(one, many, count) {
    const forms = lookUp(one);
    if (!Array.isArray(forms)) return count === 1 ? one : many;
    const form = list.plural[count < 200 ? count : 100 + (count % 100)];
    return forms[form] || (count === 1 ? one : many);
  }

  // `pattern` with each "{name}" replaced by blanks[name]; values are never read as blanks.
  function fill(pattern, blanks) {
    return pattern.replace(/\{([a-z_]+)\}/g, (whole, name) =>
      Object.hasOwn(blanks, name) ? String(blanks[name]) : whole);
  }

  // A phrase the host or the core sent, {say, plural, count, with}, in the reader's language.
  function say(phrase) {
    const pattern = phrase.plural ? trn(phrase.say, phrase.plural, phrase.count) : tr(phrase.say);
    const blanks = {};
    for (const [name, value] of Object.entries(phrase.with || {})) {
      blanks[name] = typeof value === "object" && value !== null ? say(value) : value;
    }
    return fill(pattern, blanks);
  }

  // Each element marked data-tr under `root` gets its text in the reader's language, and each
  // attribute its data-tr-attrs names; the English stays in data-tr-english for the next change.
  function translatePage(root = document) {
    for (const element of root.querySelectorAll("[data-tr]")) {
      if (!element.dataset.trEnglish) element.dataset.trEnglish = element.textContent.trim();
      element.textContent = tr(element.dataset.trEnglish.replace(/\s+/g, " "));
    }
    for (const element of root.querySelectorAll("[data-tr-attrs]")) {
      for (const name of element.dataset.trAttrs.split(/\s+/)) {
        const keep = `trEnglish${name.replace(/(^|-)([a-z])/g, (m, d, c) => c.toUpperCase())}`;
        if (!element.dataset[keep]) element.dataset[keep] = element.getAttribute(name) || "";
        element.setAttribute(name, tr(element.dataset[keep]));
      }
    }
    document.documentElement.lang = list === null ? "en" : list.language.replace(/[_@].*/, "");
    document.documentElement.dir = list === null ? "ltr" : list.dir;
  }

  // The language to show: the one the reader chose on this phone, else the first of the phone's
  // own languages that `offered` holds ({code, name} each), matched by the whole tag, then by
  // its language alone; English when none is.
  function pick(offered, chosen = localStorage.getItem(chosenKey)) {
    const codes = offered.map((language) => language.code);
    if (chosen !== null && (chosen === "en" || codes.includes(chosen))) return chosen;
    for (const wanted of navigator.languages || [navigator.language]) {
      const tag = wanted.replace("-", "_");
      const whole = codes.find((code) => code.toLowerCase() === tag.toLowerCase());
      if (whole) return whole;
      if (tag.split("_")[0] === "en") return "en";
      const part = codes.find((code) => code.split("_")[0] === tag.split("_")[0]);
      if (part) return part;
    }
    return "en";
  }

  // Loads the word list of `code` from `folder` (English needs none) and translates the page.
  async function use(code, folder) {
    if (code === "en") {
      list = null;
    } else {
      const answer = await fetch(`${folder}/${encodeURIComponent(code)}.json`);
      if (!answer.ok) throw new Error(`no word list for ${code}`);
      list = await answer.json();
    }
    translatePage();
  }

  // The reader's own choice of language, remembered on this phone.
  function remember(code) {
    localStorage.setItem(chosenKey, code);
  }

  function direction() {
    return list === null ? "ltr" : list.dir;
  }

  // The reader's language as its speakers name it, for the language choice.
  function ownName() {
    // TRANSLATORS: your language's name as its speakers write it, such as "Deutsch".
    return trc("language name", "English");
  }

  return { tr, trc, trn, fill, say, translatePage, pick, use, remember, direction, ownName };
})();
