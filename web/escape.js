// escape: the page's one HTML escaper, for text written into markup (HTML or SVG) rather than set as text.

// escaped: text safe inside an element or a quoted attribute of HTML or SVG.
export function escaped(text) {
  return text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}
